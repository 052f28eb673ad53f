#include "core/search/failurenews.h"

std::string FailureNews::after(const QString& why, const std::string& text) {
  const bool news = !why.isEmpty() && !failed;
  failed = !why.isEmpty();
  return news ? text : std::string();
}
