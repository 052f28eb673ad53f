#pragma once
// eBay's marketplaces as the Browse API's item search knows them, the money each one shows prices in and the
// regions it can search.
#include <string>
#include <vector>

// The marketplaces whose listings item_summary/search serves, in eBay's order.
const std::vector<std::string>& servedMarketplaces();
// Every marketplace id eBay has (its MarketplaceIdEnum), served by the search or not.
bool knownMarketplace(const std::string& marketplace);
bool servedMarketplace(const std::string& marketplace);
// The currency a marketplace shows its prices in: "USD" on EBAY_US, "EUR" on EBAY_DE...
std::string marketplaceCurrency(const std::string& marketplace);
// "EBAY_US, EBAY_AT", as eBay lists marketplaces in its messages.
std::string listed(const std::vector<std::string>& marketplaces);
// Whether the sandbox knows the currency's rate: those of the marketplaces and of its catalogue.
bool knownCurrency(const std::string& currency);
// An amount in cents of one currency in cents of another, at the sandbox's fixed rates.
long convertCents(long cents, const std::string& from, const std::string& to);
// The marketplace's own country: "GB" for EBAY_GB.
std::string marketplaceHomeCountry(const std::string& marketplace);
// Whether a name is one of the regions of the itemLocationRegion filter, and those a marketplace searches, in
// the order of their names.
bool knownRegion(const std::string& region);
std::vector<std::string> marketplaceRegions(const std::string& marketplace);
// Whether an item located in that country lies in the region, as the marketplace searched sees it.
bool regionHolds(const std::string& region, const std::string& marketplace, const std::string& country);
