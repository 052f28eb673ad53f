#include "app/startrefusal.h"

#include <cstdio>

#include "gui/errorreport.h"

void refuseStart(const std::string& text) {
  std::fprintf(stderr, "trovadex: %s\n", text.c_str());
  reportError(text);
}
