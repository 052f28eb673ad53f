#include "core/search/countdown.h"

std::string countdownText(int seconds) {
  const int hours = seconds / 3600;
  const int minutes = (seconds % 3600) / 60;
  const int rest = seconds % 60;
  std::string text = "Next search in: ";
  if (hours > 0) text += std::to_string(hours) + "h ";
  if (hours > 0 || minutes > 0) text += std::to_string(minutes) + "m ";
  return text + std::to_string(rest) + "s";
}

bool intervalSeconds(int itemIndex, int& seconds) {
  static constexpr int intervals[] = {1200, 2400, 3600};
  if (itemIndex < 0 || itemIndex > 2) return false;
  seconds = intervals[itemIndex];
  return true;
}
