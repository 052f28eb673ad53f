#pragma once
// eBay's items turned into the grid's display rows: prices, time texts, the listing-type and window rules and the
// 50-row cut, the same for every way to eBay.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ebay/ebayitem.h"
#include "core/rows/row.h"

// A price text as shown: read with a point whatever the locale, eight significant digits and two decimals
// ("12.5" gives "12.50"); beyond eight digits before the point, scientific ("1.2345679E+08").
std::optional<std::string> amountText(std::string_view price);

// A span in days as "2d 3h 5s": parts left out when zero, a negative part below one day shown by its
// size. Empty optional when the whole days fall outside 0 to 65535.
std::optional<std::string> spanText(double days);

struct RowContext {
  int listingType = 0;            // the search's: 0 Auctions, counted down to the end; 1 Buy-it-Now, 2 eBay Stores
  int endingWindow = 2;           // 0 one hour, 1 one day, 2 whenever
  bool wheneverUnbounded = false; // "Whenever" keeps a listing however long ago it started
  double now = 0;                 // eBay's clock
  std::string currencyCode = "USD"; // shown by its symbol; another currency by its code
  std::string currencySymbol = "$";
};

// A price as the grid shows it: the symbol of the account's currency and the amount ("$12.50"), or another
// currency's ISO code, a blank and the amount ("EUR 12.50"). Empty when the amount or the code cannot be read.
std::string priceText(const std::string& price, const std::string& currency, const RowContext& context);

struct RowBuild {
  std::vector<ResultRow> rows; // at most 50
  // Set when a current price could not be read: says which item, for one message per run.
  std::optional<std::string> unreadablePrice;
};

inline constexpr std::size_t maxRows = 50;

RowBuild buildRows(const std::vector<EbayItem>& records, const RowContext& context);
