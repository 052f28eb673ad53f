#pragma once
// The sandbox's listings: a fixed, varied catalogue whose times are kept relative to the sandbox clock,
// and the search that eBay's GetSearchResults applied to it.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

using SandboxTime = std::chrono::system_clock::time_point;

struct CatalogueItem {
  std::string itemId;
  std::string title; // as the seller typed it
  std::string description;
  std::string listingType;           // "Chinese", "FixedPriceItem" or "StoresFixedPrice"
  std::string currency;              // "USD", "CAD", "GBP" or "EUR"
  long priceCents = 0;               // in the item's currency
  long convertedCents = 0;           // in US dollars
  std::optional<long> buyItNowCents; // auctions only
  int bidCount = 0;
  long shippingCents = 0; // in the item's currency; 0: free
  std::chrono::seconds startedAgo{0};
  std::chrono::seconds endsIn{0};
  // A relisted listing: how long after the first listing of the item this one began; 0: never relisted.
  std::chrono::seconds relistedAfter{0};
  std::string country = "US";
  // eBay's condition, its id and its name as eBay's items give them: 1000 "New", 3000 "Used"...
  int conditionId = 3000;
  std::string condition = "Used";

  // eBay gave listing times in whole seconds.
  SandboxTime start(SandboxTime now) const { return std::chrono::floor<std::chrono::seconds>(now) - startedAgo; }
  // When the item was first listed: eBay keeps that date through relistings.
  SandboxTime origin(SandboxTime now) const { return start(now) - relistedAfter; }
  SandboxTime end(SandboxTime now) const { return std::chrono::floor<std::chrono::seconds>(now) + endsIn; }
  bool hasBuyItNow() const { return buyItNowCents.has_value(); }
  // Whether eBay's conditions filter counts it as NEW: the new conditions, "New" and "Open box", 1000 to 1999.
  bool isNew() const { return conditionId < 2000; }
  // The Browse API's names for the ways to buy it.
  bool offers(const std::string& buyingOption) const {
    if (buyingOption == "AUCTION") return listingType == "Chinese";
    // An auction's Buy It Now goes with its first bid.
    return buyingOption == "FIXED_PRICE" && (listingType != "Chinese" || (hasBuyItNow() && bidCount == 0));
  }
};

struct CatalogueQuery {
  std::string words; // all of them, and one of each "(a, b)"
  bool inDescription = false;
  std::string itemTypeFilter; // "", "AuctionItemsOnly" or "FixedPricedItem"
  bool storesOnly = false;
  std::vector<std::string> buyingOptions; // the Browse API's: any of "AUCTION", "FIXED_PRICE"; empty: all
  std::optional<SandboxTime> endFrom, endTo, startFrom, startTo;
  std::string country = "US"; // empty: any
  std::string region;         // an itemLocationRegion the item lies in, seen from marketplace; empty: any
  std::string marketplace = "EBAY_US";
  // The Browse API's price range, in cents of priceCurrency, either end open; compared with the price eBay shows
  // (an auction's current bid, a fixed-price listing's price, shipping not included).
  std::optional<long> priceFrom, priceTo;
  std::string priceCurrency = "USD";
  std::vector<std::string> conditions; // the Browse API's: any of "NEW", "USED", "UNSPECIFIED"; empty: all
  // Or "SortByListingDate", "NewlyListed" (by the first listing), "PricePlusShippingLowest",
  // "PricePlusShippingHighest", "BestMatch".
  std::string order = "SortByEndDate";
};

class Catalogue {
public:
  // The same items for the same count, every time.
  static Catalogue generate(std::size_t count = 3000);
  const std::vector<CatalogueItem>& items() const { return all; }
  // Every matching item in eBay's order; the caller takes one page of them.
  std::vector<const CatalogueItem*> search(const CatalogueQuery& query, SandboxTime now) const;

private:
  std::vector<CatalogueItem> all;
};

// eBay's way of writing an amount: "1.0", "339.9", "12.5", "50.15".
std::string ebayAmount(long cents);
// "2006-05-10T14:23:45.123Z"
std::string ebayTimestamp(SandboxTime time);
// Reads "YYYY-MM-DDTHH:MM:SS..." as GMT; empty when it is not one.
std::optional<SandboxTime> readEbayTimestamp(const std::string& text);
