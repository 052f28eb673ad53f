#pragma once
#include <optional>
#include <string>
#include <string_view>

// The GeteBayOfficialTime request, with the account's token inside.
std::string officialTimeRequest(const std::string& authToken);

// eBay's clock from its answer: the text between the first "<Timestamp>" and the first "</Timestamp>",
// read by position, less timeShiftHours. Empty when the pair is missing or the text cannot be converted.
std::optional<double> readOfficialTime(std::string_view answer, unsigned timeShiftHours);
