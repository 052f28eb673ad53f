#pragma once
#include <string>
#include <string_view>

#include "core/ebay/search.h"

// "&", "<" and ">" escaped, nothing else changed.
std::string escapeXmlText(std::string_view text);

// The GetSearchResults body. Auctions carry an end-time window from 45 seconds after now.
std::string searchRequest(const Search& search, const std::string& authToken, const std::string& countryCode,
                          double now);
