#pragma once
// eBay's Browse API, the requests: the application token asked for with the keys, and one search built from
// the editor's search.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ebay/ebayapi.h"
#include "core/ebay/search.h"

// The token request (client credentials): the keys in a Basic authorisation, the public scope in the body.
std::vector<std::string> tokenHeaderLines(const std::string& appId, const std::string& certId);
std::string tokenRequestBody();

struct ApplicationToken {
  std::string accessToken;
  std::chrono::seconds expiresIn{0};
};

// The token answer; empty when it holds no token that can travel in a header, or no lifetime.
std::optional<ApplicationToken> readTokenAnswer(std::string_view json);

// Whether the marketplace tells business sellers from private ones (eBay's European sites do).
bool marketplaceKnowsSellerTypes(const std::string& marketplace);

// The marketplaces eBay's item_summary/search serves. eBay refuses the others it knows (409, errorId 12019), and
// answers only an id it does not know at all as if it were EBAY_US.
const std::vector<std::string>& searchMarketplaces();
// The marketplace's country, "DE" for EBAY_DE; empty for one eBay's search does not serve.
std::string marketplaceCountry(const std::string& marketplace);
// The currency the marketplace shows its prices in and takes a price range in, "EUR" for EBAY_DE; empty for one
// eBay's search does not serve.
std::string marketplacePriceCurrency(const std::string& marketplace);
// The language eBay's texts (its warnings, the items' conditions) are asked in on the marketplace, "de-DE" for
// EBAY_DE: the marketplace's own, or the user's where the marketplace has two and the user's language, an ISO 639
// code such as "fr", is one of them (fr-BE or nl-BE on EBAY_BE, en-CA or fr-CA on EBAY_CA). Empty for a
// marketplace eBay's search does not serve.
std::string marketplaceLanguage(const std::string& marketplace, const std::string& userLanguage);

// Why eBay would not take these search words as typed: None when it would. eBay takes at most 100 characters and
// no '*', and looks in the descriptions only for words longer than one character.
EbayFailure browseWordsProblem(const Search& search);
inline constexpr std::size_t browseMaxWords = 100;

// How many items a search asks eBay for: the grid's 50 rows and room for the ones the row builder drops; with
// words to leave out, eBay's most, since titles are left out on our side (eBay's search has no exclusion) and
// eBay counts one call whatever the limit.
std::size_t browseItemsAsked(const Search& search);
inline constexpr std::size_t browseItemsLeavingOut = 200;

// The search address: q as typed, browseItemsAsked items, the listing type, its window from eBay's time now (a
// fixed-price listing's start reaches back without a bound for "Whenever"), the order, the search in descriptions,
// the country the items are located in (none when empty), and the price range in the marketplace's currency and
// the condition eBay filters by.
std::string browseSearchUrl(const std::string& endpoint, const Search& search, const std::string& marketplace,
                            double now, const std::string& locatedIn = {});
// The search's header lines: the token, the marketplace, and the language of eBay's texts there (the user's,
// where the marketplace has two).
std::vector<std::string> searchHeaderLines(const std::string& accessToken, const std::string& marketplace,
                                           const std::string& userLanguage = {});
