#pragma once
#include <string>

// The automatic search's countdown text: "Next search in: 1h 0m 0s", "59m 59s", "42s".
std::string countdownText(int seconds);

// Seconds of the interval chosen in "Search every:"; an unknown choice gives nothing.
bool intervalSeconds(int itemIndex, int& seconds);
