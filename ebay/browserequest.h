#pragma once
// eBay's Browse API, the requests: the application token asked for with the keys, and one search built from
// the editor's choices.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ebay/searchrequest.h"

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

// The search address: q as typed, at most 61 items, the listing type, its window from eBay's time now, the
// order, and the search in descriptions.
std::string browseSearchUrl(const std::string& endpoint, const SearchChoices& choices,
                            const std::string& marketplace, double now);
std::vector<std::string> searchHeaderLines(const std::string& accessToken, const std::string& marketplace);
