#pragma once
// One item as eBay wrote it, whichever API it came through: the Trading answer is cut into these, the Browse
// answer read into them, so that one row builder serves both.
#include <cstddef>
#include <string>

struct EbayItem {
  std::string startTime;
  std::string endTime;
  std::string listingType;
  std::string buyItNowPrice;
  std::string itemId;
  std::string title;       // entities decoded
  std::string viewItemUrl; // entities decoded
  std::string currentPrice;
  std::string currentNote; // where the current price comes from when it is not the current bid, or why none
  std::string bidCount;
  // The ISO codes of the two prices; empty for the account's own currency.
  std::string currentCurrency;
  std::string buyItNowCurrency;

  bool operator==(const EbayItem&) const = default;
};

// The longest title kept: eBay's have at most 80 characters.
inline constexpr std::size_t longestTitle = 300;
// The longest of an item's other texts kept: eBay's ids, times, types, prices and counts have a few dozen at most.
inline constexpr std::size_t longestItemText = 100;

// Whoever answers in eBay's place chooses how long an item's texts are. Both ways to eBay cut every text of an
// item they read to a length no real one reaches, so that nothing after (the words left out, the rows, the grid,
// the file of the items seen) pays for a hostile length; a text cut ends in "…", so a cut price or time reads as
// none. The item's address is kept whole: cut, it would lead elsewhere, and opening it refuses one too long
// (core/ebay/ebaypages.h).
void cutLongTexts(EbayItem& item);
