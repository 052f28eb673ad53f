#include "core/ebay/browse/browserequest.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "core/ebay/browse/browseresults.h"
#include "core/ebay/datetime.h"
#include "core/text/urlencode.h"

std::vector<std::string> tokenHeaderLines(const std::string& appId, const std::string& certId) {
  const QByteArray keys = QByteArray::fromStdString(appId + ":" + certId).toBase64();
  return {"Content-Type:application/x-www-form-urlencoded", "Authorization:Basic " + keys.toStdString()};
}

std::string tokenRequestBody() {
  return "grant_type=client_credentials&scope=" + urlencode("https://api.ebay.com/oauth/api_scope", false);
}

std::optional<ApplicationToken> readTokenAnswer(std::string_view json) {
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
  if (!document.isObject()) return std::nullopt;
  const QJsonObject answer = document.object();
  const std::string token = answer.value("access_token").toString().toStdString();
  const double lifetime = answer.value("expires_in").toDouble(-1);
  // The token goes into a header line: nothing in it may end that line or start another.
  const bool printable = std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
  if (token.empty() || !printable || !(lifetime > 0) || lifetime > 1e9) return std::nullopt;
  return ApplicationToken{token, std::chrono::seconds(static_cast<long long>(lifetime))};
}

bool marketplaceKnowsSellerTypes(const std::string& marketplace) {
  static const std::string european[] = {"EBAY_AT", "EBAY_BE", "EBAY_CH", "EBAY_DE", "EBAY_ES",
                                         "EBAY_FR", "EBAY_GB", "EBAY_IE", "EBAY_IT", "EBAY_PL"};
  return std::find(std::begin(european), std::end(european), marketplace) != std::end(european);
}

namespace {

// The marketplaces eBay's "Buy API support by marketplace" page lists for the search, with their currencies and
// the languages eBay's texts come in there (Accept-Language): Belgium's and Canada's have two, the first eBay's
// own choice when none is asked for.
struct Marketplace {
  const char* name;
  const char* currency;
  const char* language;
  const char* otherLanguage = nullptr;
};
const Marketplace marketplaces[] = {
    {"EBAY_AT", "EUR", "de-AT"},          {"EBAY_AU", "AUD", "en-AU"}, {"EBAY_BE", "EUR", "nl-BE", "fr-BE"},
    {"EBAY_CA", "CAD", "en-CA", "fr-CA"}, {"EBAY_CH", "CHF", "de-CH"}, {"EBAY_DE", "EUR", "de-DE"},
    {"EBAY_ES", "EUR", "es-ES"},          {"EBAY_FR", "EUR", "fr-FR"}, {"EBAY_GB", "GBP", "en-GB"},
    {"EBAY_HK", "HKD", "zh-HK"},          {"EBAY_IE", "EUR", "en-IE"}, {"EBAY_IT", "EUR", "it-IT"},
    {"EBAY_NL", "EUR", "nl-NL"},          {"EBAY_PL", "PLN", "pl-PL"}, {"EBAY_SG", "SGD", "en-SG"},
    {"EBAY_US", "USD", "en-US"}};

const Marketplace* findMarketplace(const std::string& name) {
  for (const Marketplace& marketplace : marketplaces)
    if (name == marketplace.name) return &marketplace;
  return nullptr;
}

} // namespace

const std::vector<std::string>& searchMarketplaces() {
  static const std::vector<std::string> served = [] {
    std::vector<std::string> names;
    for (const Marketplace& marketplace : marketplaces) names.emplace_back(marketplace.name);
    return names;
  }();
  return served;
}

std::string marketplaceCountry(const std::string& marketplace) {
  return findMarketplace(marketplace) ? marketplace.substr(marketplace.size() - 2) : std::string();
}

std::string marketplacePriceCurrency(const std::string& marketplace) {
  const Marketplace* found = findMarketplace(marketplace);
  return found ? found->currency : std::string();
}

std::string marketplaceLanguage(const std::string& marketplace, const std::string& userLanguage) {
  const Marketplace* found = findMarketplace(marketplace);
  if (!found) return {};
  const std::string other = found->otherLanguage ? found->otherLanguage : "";
  return !userLanguage.empty() && other.starts_with(userLanguage + "-") ? other : found->language;
}

EbayFailure browseWordsProblem(const Search& search) {
  const std::string& words = search.words;
  // eBay counts characters, not bytes: a UTF-8 continuation byte is no character of its own.
  const auto characters = [](std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  if (characters(words) > browseMaxWords) return EbayFailure::WordsTooLong;
  if (words.find('*') != std::string::npos) return EbayFailure::WordsWithStar;
  // eBay refuses to look in the descriptions for a q of one character (errorId 12516); the blanks around the
  // word are no part of it.
  if (search.inDescription) {
    const auto first = words.find_first_not_of(" \t"), last = words.find_last_not_of(" \t");
    if (first != std::string::npos && characters(std::string_view(words).substr(first, last - first + 1)) == 1)
      return EbayFailure::WordTooShort;
  }
  return EbayFailure::None;
}

std::size_t browseItemsAsked(const Search& search) {
  return search.refinements.leaveOut.empty() ? maxBrowseItems : browseItemsLeavingOut;
}

namespace {

// eBay's range syntax, either end left out when not given: "[12.50..]", "[..400.00]".
std::string priceRange(const Refinements& refinements) {
  const auto end = [](const std::optional<std::int64_t>& price) {
    return price ? priceAmount(*price) : std::string();
  };
  return "[" + end(refinements.lowestPrice) + ".." + end(refinements.highestPrice) + "]";
}

} // namespace

std::string browseSearchUrl(const std::string& endpoint, const Search& search, const std::string& marketplace,
                            double now, const std::string& locatedIn) {
  std::string filter;
  std::string sort = "endingSoonest";
  if (search.listingType == 0) {
    filter = "buyingOptions:{AUCTION},itemEndDate:[" + formatEbayTime(now + 45 * oneSecond) + ".." +
             formatEbayTime(now + endingWindowDays(search.endingWindow)) + "]";
  } else {
    // Fixed-price listings started within the window, newest first: most have no end, so an order by end
    // would pick an arbitrary few. eBay's stores are fixed-price listings of business sellers; where the
    // marketplace cannot tell those apart, every fixed-price listing is the nearest.
    filter = "buyingOptions:{FIXED_PRICE}";
    if (search.listingType == 2 && marketplaceKnowsSellerTypes(marketplace))
      filter += ",sellerAccountTypes:{BUSINESS}";
    // A fixed-price listing runs until it is cancelled, often for years: "Whenever" sets no bound at all.
    if (search.endingWindow != 2)
      filter += ",itemStartDate:[" + formatEbayTime(now - endingWindowDays(search.endingWindow)) + "..]";
    sort = "newlyListed";
  }
  // As the Trading API's search did: items located in the site's country, so both give the same kind of result.
  if (!locatedIn.empty()) filter += ",itemLocationCountry:" + locatedIn;
  if (search.inDescription) filter += ",searchInDescription:true";
  const Refinements& refinements = search.refinements;
  // eBay drops a price range without its currency (warning 12012): the two always travel together. Every
  // marketplace the program takes has its currency.
  if (const std::string currency = marketplacePriceCurrency(marketplace);
      refinements.hasPriceRange() && !currency.empty())
    filter += ",price:" + priceRange(refinements) + ",priceCurrency:" + currency;
  if (refinements.condition != Condition::Any)
    filter += std::string(",conditions:{") + (refinements.condition == Condition::New ? "NEW" : "USED") + "}";
  return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + "q=" + urlencode(search.words, false) +
         "&limit=" + std::to_string(browseItemsAsked(search)) + "&filter=" + urlencode(filter, false) +
         "&sort=" + sort;
}

std::vector<std::string> searchHeaderLines(const std::string& accessToken, const std::string& marketplace,
                                           const std::string& userLanguage) {
  std::vector<std::string> lines{"Authorization:Bearer " + accessToken, "X-EBAY-C-MARKETPLACE-ID:" + marketplace,
                                 "Accept:application/json"};
  if (const std::string language = marketplaceLanguage(marketplace, userLanguage); !language.empty())
    lines.push_back("Accept-Language:" + language);
  return lines;
}
