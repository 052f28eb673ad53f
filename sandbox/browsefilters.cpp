#include "sandbox/browsefilters.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>

#include "sandbox/marketplaces.h"

namespace {

// Where eBay tells business sellers from private ones.
const std::vector<std::string> sellerTypeMarketplaces = {"EBAY_AT", "EBAY_BE", "EBAY_CH", "EBAY_DE", "EBAY_ES",
                                                         "EBAY_FR", "EBAY_GB", "EBAY_IE", "EBAY_IT", "EBAY_PL"};

// eBay takes a time in a filter in UTC as "yyyy-MM-ddTHH:mm:ss.SSSZ", or as its own examples write it, without the
// milliseconds: "2018-11-14T07:47:48Z".
std::optional<SandboxTime> readFilterTime(const std::string& text) {
  static const std::string shapes[] = {"dddd-dd-ddTdd:dd:dd.dddZ", "dddd-dd-ddTdd:dd:ddZ"};
  const auto fits = [&](const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
      if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
    return true;
  };
  if (!std::any_of(std::begin(shapes), std::end(shapes), fits)) return std::nullopt;
  const auto seconds = readEbayTimestamp(text);
  if (!seconds) return std::nullopt;
  const bool milliseconds = text.size() == shapes[0].size();
  return *seconds + std::chrono::milliseconds(milliseconds ? std::stoi(text.substr(20, 3)) : 0);
}

// "[a..b]", "[a..]", "[..b]" or "[a]": the ends that are given, each read by read.
template <typename Value, typename Read>
bool readEnds(const std::string& text, std::optional<Value>& from, std::optional<Value>& to, Read read) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  const std::string inside = text.substr(1, text.size() - 2);
  const auto dots = inside.find("..");
  const std::string low = dots == std::string::npos ? inside : inside.substr(0, dots);
  const std::string high = dots == std::string::npos ? std::string() : inside.substr(dots + 2);
  if (low.empty() && high.empty()) return false;
  if (!low.empty() && !(from = read(low))) return false;
  if (!high.empty() && !(to = read(high))) return false;
  return true;
}

// An amount as a filter writes it, "12", "12.5" or "12.50", in cents.
std::optional<long> readAmount(const std::string& text) {
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string cents = point == std::string::npos ? std::string() : text.substr(point + 1);
  const auto digits = [](const std::string& part, std::size_t most) {
    return part.size() <= most && std::all_of(part.begin(), part.end(),
                                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  if (whole.empty() || !digits(whole, 12) || !digits(cents, 2) || (point != std::string::npos && cents.empty()))
    return std::nullopt;
  return std::stol(whole) * 100 + (cents.empty() ? 0 : std::stol(cents) * (cents.size() == 1 ? 10 : 1));
}

// A range of amounts, the low end not above the high one.
bool readAmountRange(const std::string& text, std::optional<long>& from, std::optional<long>& to) {
  return readEnds(text, from, to, readAmount) && (!from || !to || *from <= *to);
}

// "{A|B}": the values.
std::optional<std::vector<std::string>> readSet(const std::string& text) {
  if (text.size() < 3 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::vector<std::string> values;
  std::istringstream parts(text.substr(1, text.size() - 2));
  std::string value;
  while (std::getline(parts, value, '|'))
    if (!value.empty()) values.push_back(value);
  if (values.empty()) return std::nullopt;
  return values;
}

// Filters are split at the commas that stand outside braces and brackets.
std::vector<std::string> splitFilters(const std::string& text) {
  std::vector<std::string> filters;
  std::string current;
  int depth = 0;
  for (const char c : text) {
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      filters.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) filters.push_back(current);
  return filters;
}

} // namespace

ErrorParameters sellerTypesNotServed(const std::string& marketplace) {
  return {{"marketplaceId", marketplace}, {"validMarketplaces", listed(sellerTypeMarketplaces)}};
}

// A filter value eBay cannot read is dropped, and the answer says so in a warning; a filter it does not know is
// dropped without a word. Two filters of the item's location, or a region the marketplace does not search, are
// refused.
BrowseFilterOutcome applyBrowseFilters(const std::string& text, const std::string& marketplace,
                                       CatalogueQuery& query) {
  BrowseFilterOutcome outcome;
  QJsonArray& warnings = outcome.warnings;
  const auto dropped = [&](const std::string& name) {
    warnings.append(browseErrorData(12002, {{"filterName", name}}));
  };
  std::optional<std::string> region, deliveryCountry, price, priceCurrency;
  bool countryNamed = false, regionNamed = false;
  for (const std::string& filter : splitFilters(text)) {
    const auto colon = filter.find(':');
    const std::string name = filter.substr(0, colon),
                      argument = colon == std::string::npos ? "" : filter.substr(colon + 1);
    const auto countryCode = [&] {
      return argument.size() == 2 && std::isupper(static_cast<unsigned char>(argument[0])) &&
             std::isupper(static_cast<unsigned char>(argument[1]));
    };
    if (name == "buyingOptions") {
      const auto options = readSet(argument);
      const auto known = [](const std::string& option) {
        return option == "AUCTION" || option == "FIXED_PRICE" || option == "BEST_OFFER" ||
               option == "CLASSIFIED_AD";
      };
      if (!options || !std::all_of(options->begin(), options->end(), known))
        dropped(name);
      else
        query.buyingOptions = *options;
    } else if (name == "itemEndDate" || name == "itemStartDate") {
      std::optional<SandboxTime> from, to;
      if (!readEnds(argument, from, to, readFilterTime)) {
        dropped(name);
      } else if (name == "itemEndDate") {
        query.endFrom = from;
        query.endTo = to;
      } else {
        query.startFrom = from;
        query.startTo = to;
      }
    } else if (name == "itemLocationCountry") {
      countryNamed = true;
      if (!countryCode())
        dropped(name);
      else
        query.country = argument;
    } else if (name == "itemLocationRegion") {
      regionNamed = true;
      // Written bare, as eBay's examples do, or as a set of one.
      const auto set = readSet(argument);
      const std::string value = set && set->size() == 1 ? set->front() : argument;
      if (!knownRegion(value))
        dropped(name);
      else
        region = value;
    } else if (name == "deliveryCountry") {
      if (!countryCode())
        dropped(name);
      else
        deliveryCountry = argument;
    } else if (name == "searchInDescription") {
      if (argument != "true" && argument != "false")
        dropped(name);
      else
        query.inDescription = argument == "true";
    } else if (name == "price") {
      price = argument;
    } else if (name == "priceCurrency") {
      priceCurrency = argument;
    } else if (name == "conditions") {
      const auto values = readSet(argument);
      const auto known = [](const std::string& value) {
        return value == "NEW" || value == "USED" || value == "UNSPECIFIED";
      };
      if (!values || !std::all_of(values->begin(), values->end(), known))
        dropped(name);
      else
        query.conditions = *values;
    } else if (name == "sellerAccountTypes") {
      const auto types = readSet(argument);
      if (!types || types->size() != 1 || ((*types)[0] != "BUSINESS" && (*types)[0] != "INDIVIDUAL"))
        dropped(name);
      else if (std::find(sellerTypeMarketplaces.begin(), sellerTypeMarketplaces.end(), marketplace) ==
               sellerTypeMarketplaces.end())
        warnings.append(browseErrorData(12014, sellerTypesNotServed(marketplace)));
      else
        query.storesOnly = (*types)[0] == "BUSINESS"; // the sandbox's store listings are its business sellers'
    }
  }
  // A price range needs its currency: without one, or with one eBay does not know, or with a range it cannot
  // read, eBay drops the range and says so.
  if (price) {
    std::optional<long> from, to;
    if (!priceCurrency || !knownCurrency(*priceCurrency) || !readAmountRange(*price, from, to)) {
      warnings.append(browseErrorData(12012));
    } else {
      query.priceFrom = from;
      query.priceTo = to;
      query.priceCurrency = *priceCurrency;
    }
  }
  if (countryNamed && regionNamed) {
    outcome.refusal = browseError(12517);
    return outcome;
  }
  if (!region) return outcome;
  const std::vector<std::string> served = marketplaceRegions(marketplace);
  if (std::find(served.begin(), served.end(), *region) == served.end()) {
    outcome.refusal = browseError(12518, {{"marketplaceId", marketplace}, {"validRegionValues", listed(served)}});
    return outcome;
  }
  // A region is searched for buyers in the marketplace's own country; delivering elsewhere, eBay ignores it.
  if (deliveryCountry && *deliveryCountry != marketplaceHomeCountry(marketplace)) {
    warnings.append(browseErrorData(12519, {{"fieldName", "itemLocationRegion"},
                                            {"filterValue", *region},
                                            {"deliveryCountry", *deliveryCountry},
                                            {"marketplaceId", marketplace}}));
    return outcome;
  }
  query.region = *region;
  query.marketplace = marketplace;
  return outcome;
}
