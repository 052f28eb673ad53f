#pragma once
// A file that cannot be kept is told once, not at every save; a save that works again makes the next failure news.
#include <QString>
#include <string>

class FailureNews {
public:
  // The text to tell after a save that gave why (empty: saved), or nothing.
  std::string after(const QString& why, const std::string& text);

private:
  bool failed = false;
};
