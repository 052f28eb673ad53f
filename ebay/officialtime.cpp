#include "ebay/officialtime.h"

#include "ebay/datetime.h"

std::string officialTimeRequest(const std::string& authToken) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GeteBayOfficialTimeRequest "
         "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials><eBayAuthToken>" +
         authToken +
         "</eBayAuthToken></RequesterCredentials><ErrorLanguage>en_US</ErrorLanguage><Version>451</Version>"
         "</GeteBayOfficialTimeRequest>";
}

std::optional<double> readOfficialTime(std::string_view answer, unsigned timeShiftHours) {
  constexpr std::string_view open = "<Timestamp>", close = "</Timestamp>";
  const auto start = answer.find(open), end = answer.find(close);
  if (start == std::string_view::npos || end == std::string_view::npos) return std::nullopt;
  const auto from = start + open.size();
  const std::string_view text = end > from ? answer.substr(from, end - from) : std::string_view{};
  const auto time = parseebaytime(text);
  if (!time) return std::nullopt;
  return *time - timeShiftHours / 24.0;
}
