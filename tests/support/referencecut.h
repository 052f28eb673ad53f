#pragma once
// The plainest reading of a GetSearchResults answer, for comparison: every item and every field searched
// again from its start. Slow (an answer can make it quadratic), but plainly right.
#include <string>
#include <string_view>
#include <vector>

#include "core/ebay/ebayitem.h"
#include "core/ebay/trading/tradinganswer.h"

namespace reference {

inline std::string field(std::string_view item, std::string_view open, std::string_view close) {
  const auto start = item.find(open), end = item.find(close);
  if (start == std::string_view::npos || end == std::string_view::npos) return {};
  const auto from = start + open.size();
  return end > from ? std::string(item.substr(from, end - from)) : std::string();
}

inline std::vector<EbayItem> cut(std::string_view answer, const std::string& currency) {
  std::vector<EbayItem> out;
  const auto open = answer.find("<SearchResultItemArray>"), close = answer.find("</SearchResultItemArray>");
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return out;
  std::string_view rest = answer.substr(open + 23, close - open - 23);
  const std::string attribute = " currencyID=\"" + currency + "\">";
  for (;;) {
    const auto start = rest.find("<Item>"), end = rest.find("</Item>");
    if (start == std::string_view::npos || end == std::string_view::npos) break;
    const std::string_view item = end > start + 6 ? rest.substr(start + 6, end - start - 6) : std::string_view{};
    rest.remove_prefix(end + 7);
    EbayItem r;
    r.startTime = field(item, "<StartTime>", "</StartTime>");
    r.endTime = field(item, "<EndTime>", "</EndTime>");
    r.listingType = field(item, "<ListingType>", "</ListingType>");
    r.buyItNowPrice = field(item, "<BuyItNowPrice" + attribute, "</BuyItNowPrice>");
    r.currentPrice = field(item, "<CurrentPrice" + attribute, "</CurrentPrice>");
    if (r.currentPrice.empty() && r.buyItNowPrice.empty()) {
      r.buyItNowPrice = field(item, "<ConvertedBuyItNowPrice" + attribute, "</ConvertedBuyItNowPrice>");
      r.currentPrice = field(item, "<ConvertedCurrentPrice" + attribute, "</ConvertedCurrentPrice>");
    }
    r.itemId = field(item, "<ItemID>", "</ItemID>");
    r.title = decodeentities(field(item, "<Title>", "</Title>"));
    r.viewItemUrl = decodeentities(field(item, "<ViewItemURL>", "</ViewItemURL>"));
    r.bidCount = field(item, "<BidCount>", "</BidCount>");
    if (r.startTime.empty() && r.endTime.empty() && r.listingType.empty()) continue;
    cutLongTexts(r); // as every reading of eBay's answers does, whatever the way to eBay
    out.push_back(std::move(r));
  }
  return out;
}

} // namespace reference
