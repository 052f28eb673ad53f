#pragma once
#include <string>
#include <string_view>

// What the editor holds when a search is built.
struct SearchChoices {
  std::string words;    // the search box, UTF-8
  int listingType = 0;  // 0 Auctions, 1 Buy-it-Now, 2 eBay Stores
  int endingWindow = 2; // 0 one hour, 1 one day, 2 whenever
  bool searchInDescription = false;
};

// The ending window in days: an hour, a day less a millisecond, or 300 days.
double endingWindowDays(int endingWindow);

// "&", "<" and ">" escaped, nothing else changed.
std::string escapeXmlText(std::string_view text);

// The GetSearchResults body. Auctions carry an end-time window from 45 seconds after now.
std::string searchRequest(const SearchChoices& choices, const std::string& authToken,
                          const std::string& countryCode, double now);
