#pragma once
// A GetSearchResults answer cut into records by fixed opening and closing texts, and those records
// turned into the grid's display rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/slots.h"

// One item as eBay wrote it.
struct TSearchResults {
  std::string startTime;
  std::string endTime;
  std::string listingType;
  std::string buyItNowPrice;
  std::string itemId;
  std::string title;       // entities decoded
  std::string viewItemUrl; // entities decoded
  std::string currentPrice;
  std::string currentNote; // where the current price comes from, when it is not the current bid
  std::string bidCount;
  // The ISO codes of the two prices; empty for the account's own currency.
  std::string currentCurrency;
  std::string buyItNowCurrency;

  bool operator==(const TSearchResults&) const = default;
};

// The records of the last answer; only the search run uses it.
extern std::vector<TSearchResults> searchResults;

// The five XML entities undone, "&amp;" last, so "&amp;lt;" becomes "&lt;".
std::string decodeentities(std::string_view text);

// Appends the items of the answer's SearchResultItemArray to out, in answer order. Prices are read in
// currencyCode only, falling back to the converted prices when both are missing.
void cutAnswer(std::string_view answer, const std::string& currencyCode, std::vector<TSearchResults>& out);

// A price text as shown: read with a point whatever the locale, eight significant digits and two decimals
// ("12.5" gives "12.50"); beyond eight digits before the point, scientific ("1.2345679E+08").
std::optional<std::string> amountText(std::string_view price);

// A span in days as "2d 3h 5s": parts left out when zero, a negative part below one day shown by its
// size. Empty optional when the whole days fall outside 0 to 65535.
std::optional<std::string> spanText(double days);

struct RowContext {
  int listingType = 0;              // the editor's choice: 0 Auctions, 1 Buy-it-Now, 2 eBay Stores
  int endingWindow = 2;             // 0 one hour, 1 one day, 2 whenever
  std::uint8_t slotBuyItNow = 0;    // the slot's stored listing type: 0 counts down to the end
  double now = 0;                   // eBay's clock
  std::string currencyCode = "USD"; // shown by its symbol; another currency by its code
  std::string currencySymbol = "$";
};

// A price as the grid shows it: the symbol of the account's currency and the amount ("$12.50"), or another
// currency's ISO code, a blank and the amount ("EUR 12.50"). Empty when the amount or the code cannot be read.
std::string priceText(const std::string& price, const std::string& currency, const RowContext& context);

struct RowBuild {
  std::vector<Tferg> rows; // at most 50
  // Set when a current price could not be read: says which item, for one message per run.
  std::optional<std::string> unreadablePrice;
};

inline constexpr std::size_t maxRows = 50;

RowBuild buildRows(const std::vector<TSearchResults>& records, const RowContext& context);
