#pragma once
// eBay's marketplaces as the Browse API's item search knows them, and the money each one shows prices in.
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
// An amount in cents of one currency in cents of another, at the sandbox's fixed rates.
long convertCents(long cents, const std::string& from, const std::string& to);
