#include "sandbox/marketplaces.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The marketplaces eBay's "Buy API support by marketplace" page lists for the search.
const std::vector<std::pair<std::string, std::string>> served = {
    {"EBAY_US", "USD"}, {"EBAY_AT", "EUR"}, {"EBAY_AU", "AUD"}, {"EBAY_BE", "EUR"},
    {"EBAY_CA", "CAD"}, {"EBAY_CH", "CHF"}, {"EBAY_DE", "EUR"}, {"EBAY_ES", "EUR"},
    {"EBAY_FR", "EUR"}, {"EBAY_GB", "GBP"}, {"EBAY_HK", "HKD"}, {"EBAY_IE", "EUR"},
    {"EBAY_IT", "EUR"}, {"EBAY_NL", "EUR"}, {"EBAY_PL", "PLN"}, {"EBAY_SG", "SGD"}};

// eBay's other marketplace ids: the search refuses them (409) rather than falling back to EBAY_US.
const std::vector<std::string> unserved = {"EBAY_CN", "EBAY_CZ", "EBAY_DK", "EBAY_FI", "EBAY_GR",        "EBAY_HU",
                                           "EBAY_ID", "EBAY_IL", "EBAY_IN", "EBAY_JP", "EBAY_MOTORS_US", "EBAY_MY",
                                           "EBAY_NO", "EBAY_NZ", "EBAY_PE", "EBAY_PH", "EBAY_PR",        "EBAY_PT",
                                           "EBAY_RU", "EBAY_SE", "EBAY_TH", "EBAY_TW", "EBAY_VN"};

// US dollars for one unit. The catalogue's own four keep the rates of 2006, the year its Trading answers
// come from, so that both APIs convert alike.
const std::vector<std::pair<std::string, double>> dollarsPerUnit = {{"USD", 1.0},   {"CAD", 0.876}, {"GBP", 1.98},
                                                                    {"EUR", 1.31},  {"AUD", 0.66},  {"CHF", 1.13},
                                                                    {"HKD", 0.128}, {"PLN", 0.25},  {"SGD", 0.74}};

// The regions of the itemLocationRegion filter, by the countries in them; WORLDWIDE holds every country, and
// BORDER_COUNTRIES those around the marketplace's own.
const std::vector<std::string> europeanUnion = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES",
                                                "FI", "FR", "GR", "HR", "HU", "IE", "IT", "LT", "LU",
                                                "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
const std::vector<std::pair<std::string, std::vector<std::string>>> regions = {
    {"NORTH_AMERICA", {"US", "CA", "MX"}},
    {"EUROPEAN_UNION", europeanUnion},
    // The mainland: the Union without its islands, and its neighbours on the continent.
    {"CONTINENTAL_EUROPE", {"AT", "BE", "BG", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU", "IT",
                            "LT", "LU", "LV", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "CH", "LI", "NO"}},
    {"UK_AND_IRELAND", {"GB", "IE", "IM", "JE", "GG"}},
    {"ASIA", {"AE", "AF", "BD", "BH", "BN", "BT", "CN", "HK", "ID", "IL", "IN", "IQ", "IR", "JO", "JP",
              "KG", "KH", "KR", "KW", "KZ", "LA", "LB", "LK", "MM", "MN", "MO", "MV", "MY", "NP", "OM",
              "PH", "PK", "QA", "SA", "SG", "TH", "TJ", "TL", "TM", "TW", "UZ", "VN", "YE"}},
    {"BORDER_COUNTRIES", {}},
    {"WORLDWIDE", {}}};

// The marketplaces that search the countries around their own, and those countries, their own among them.
const std::vector<std::pair<std::string, std::vector<std::string>>> borderCountries = {
    {"EBAY_FR", {"FR", "AD", "BE", "CH", "DE", "ES", "IT", "LU", "MC"}}, {"EBAY_HK", {"HK", "CN"}}};

// The regions each marketplace searches, as eBay lists them for the filter; every marketplace searches WORLDWIDE.
const std::vector<std::pair<std::string, std::vector<std::string>>> searchedRegions = {
    {"EBAY_US", {"NORTH_AMERICA"}},
    {"EBAY_CA", {"NORTH_AMERICA"}},
    {"EBAY_AT", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_BE", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_CH", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_DE", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_ES", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_FR", {"BORDER_COUNTRIES", "CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_GB", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_IE", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION", "UK_AND_IRELAND"}},
    {"EBAY_IT", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_NL", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_PL", {"CONTINENTAL_EUROPE", "EUROPEAN_UNION"}},
    {"EBAY_HK", {"ASIA", "BORDER_COUNTRIES"}},
    {"EBAY_SG", {"ASIA"}}};

const std::vector<std::string>*
countriesOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& table, const std::string& name) {
  for (const auto& [entry, values] : table)
    if (entry == name) return &values;
  return nullptr;
}

double rate(const std::string& currency) {
  for (const auto& [name, dollars] : dollarsPerUnit)
    if (name == currency) return dollars;
  return 1.0;
}

} // namespace

const std::vector<std::string>& servedMarketplaces() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& entry : served) list.push_back(entry.first);
    return list;
  }();
  return names;
}

bool servedMarketplace(const std::string& marketplace) {
  const auto& names = servedMarketplaces();
  return std::find(names.begin(), names.end(), marketplace) != names.end();
}

bool knownMarketplace(const std::string& marketplace) {
  return servedMarketplace(marketplace) ||
         std::find(unserved.begin(), unserved.end(), marketplace) != unserved.end();
}

std::string marketplaceCurrency(const std::string& marketplace) {
  for (const auto& [name, currency] : served)
    if (name == marketplace) return currency;
  return "USD";
}

std::string listed(const std::vector<std::string>& marketplaces) {
  std::string text;
  for (const auto& name : marketplaces) text += (text.empty() ? "" : ", ") + name;
  return text;
}

bool knownCurrency(const std::string& currency) {
  return std::any_of(dollarsPerUnit.begin(), dollarsPerUnit.end(),
                     [&](const auto& entry) { return entry.first == currency; });
}

long convertCents(long cents, const std::string& from, const std::string& to) {
  if (from == to) return cents;
  return std::lround(static_cast<double>(cents) * rate(from) / rate(to));
}

std::string marketplaceHomeCountry(const std::string& marketplace) {
  return marketplace.size() > 5 ? marketplace.substr(marketplace.size() - 2) : std::string();
}

bool knownRegion(const std::string& region) {
  return std::any_of(regions.begin(), regions.end(), [&](const auto& entry) { return entry.first == region; });
}

std::vector<std::string> marketplaceRegions(const std::string& marketplace) {
  const std::vector<std::string>* searched = countriesOf(searchedRegions, marketplace);
  std::vector<std::string> names = searched ? *searched : std::vector<std::string>();
  names.emplace_back("WORLDWIDE");
  return names;
}

bool regionHolds(const std::string& region, const std::string& marketplace, const std::string& country) {
  if (region == "WORLDWIDE") return true;
  const std::vector<std::string>* countries =
      region == "BORDER_COUNTRIES" ? countriesOf(borderCountries, marketplace) : countriesOf(regions, region);
  return countries && std::find(countries->begin(), countries->end(), country) != countries->end();
}
