// The sandbox answers and refuses as eBay's Browse API does.
#include "sandbox/browseapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/datetime.h"
#include "sandbox/marketplaces.h"
#include "support/fixture.h"
#include "support/sandboxfixture.h"

using namespace std::chrono_literals;

namespace {

struct Browse {
  LoopbackSandbox loopback;

  TransportResult token(std::vector<std::string> headerLines, std::string body = tokenRequestBody(),
                        std::string method = "POST") {
    HttpsRequest request;
    request.method = std::move(method);
    request.url = loopback.sandbox->oauthEndpoint();
    request.headerLines = std::move(headerLines);
    request.body = std::move(body);
    request.caCertificates = loopback.caCertificates;
    return httpsCall(request, LoopbackSandbox::quick());
  }
  std::string goodToken() {
    const auto answer =
        readTokenAnswer(token(tokenHeaderLines(loopback.account.appId, loopback.account.certId)).body);
    return answer ? answer->accessToken : "";
  }
  TransportResult search(const std::string& query, std::vector<std::string> headerLines) {
    HttpsRequest request;
    request.method = "GET";
    request.url = loopback.sandbox->browseEndpoint() + "?" + query;
    request.headerLines = std::move(headerLines);
    request.caCertificates = loopback.caCertificates;
    return httpsCall(request, LoopbackSandbox::quick());
  }
  QJsonObject items(const std::string& query, const std::string& marketplace = "EBAY_US") {
    const TransportResult result = search(query, searchHeaderLines(goodToken(), marketplace));
    EXPECT_TRUE(result.ok) << result.error << " " << query;
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.body)).object();
  }
};

std::string errorIdOf(const TransportResult& result) {
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(result.body)).object();
  if (body.contains("error")) return body.value("error").toString().toStdString();
  return std::to_string(body.value("errors").toArray().at(0).toObject().value("errorId").toInt());
}

QJsonObject bodyOf(const TransportResult& result) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(result.body)).object();
}

const CatalogueItem& catalogueItem(Browse& browse, const std::string& legacyId) {
  for (const auto& item : browse.loopback.sandbox->catalogue().items())
    if (item.itemId == legacyId) return item;
  throw std::logic_error("no item " + legacyId);
}

std::string centsText(long cents) {
  return QString::asprintf("%ld.%02ld", cents / 100, cents % 100).toStdString();
}

std::set<QString> keysOf(const QJsonArray& items) {
  std::set<QString> keys;
  for (const auto& item : items)
    for (const QString& key : item.toObject().keys()) keys.insert(key);
  return keys;
}

} // namespace

TEST(BrowseSandbox, HandsOutATokenForTheApplicationsKeysOnly) {
  Browse browse;
  browse.loopback.sandbox->setTokenLifetime(7200s);
  const TransportResult good =
      browse.token(tokenHeaderLines(browse.loopback.account.appId, browse.loopback.account.certId));
  ASSERT_TRUE(good.ok) << good.error;
  const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(good.body)).object();
  EXPECT_EQ(answer.value("expires_in").toInt(), 7200);
  EXPECT_EQ(answer.value("token_type").toString(), "Application Access Token");
  ASSERT_TRUE(readTokenAnswer(good.body));
  EXPECT_NE(browse.goodToken(), readTokenAnswer(good.body)->accessToken); // a new one every time

  const auto keys = tokenHeaderLines(browse.loopback.account.appId, browse.loopback.account.certId);
  struct Case {
    const char* name;
    TransportResult result;
    long status;
    const char* error;
  };
  const Case refused[] = {
      {"another application's secret", browse.token(tokenHeaderLines(browse.loopback.account.appId, "guess")), 401,
       "invalid_client"},
      {"no authorisation", browse.token({keys[0]}), 401, "invalid_client"},
      {"not a form", browse.token({"Content-Type:application/json", keys[1]}), 400, "invalid_request"},
      {"another grant", browse.token(keys, "grant_type=authorization_code&code=x"), 400, "unsupported_grant_type"},
      {"no grant", browse.token(keys, "scope=https%3A%2F%2Fapi.ebay.com%2Foauth%2Fapi_scope"), 400,
       "invalid_request"},
      {"a user's scope",
       browse.token(
           keys,
           "grant_type=client_credentials&scope=https%3A%2F%2Fapi.ebay.com%2Foauth%2Fapi_scope%2Fsell.inventory"),
       400, "invalid_scope"},
      {"a GET", browse.token(keys, "", "GET"), 405, "invalid_request"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(c.result.ok) << c.name;
    EXPECT_EQ(c.result.status, c.status) << c.name;
    EXPECT_EQ(errorIdOf(c.result), c.error) << c.name;
  }
}

TEST(BrowseSandbox, SearchesOnlyWithAValidTokenAndMarketplace) {
  Browse browse;
  const std::string token = browse.goodToken();
  const std::string query = "q=camera&limit=5";
  EXPECT_TRUE(browse.search(query, searchHeaderLines(token, "EBAY_US")).ok);
  // eBay takes a search without the marketplace header, or with one it does not know, as one on its US site.
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"Authorization:Bearer " + token}, searchHeaderLines(token, "EBAY_XX")}) {
    const TransportResult result = browse.search(query, lines);
    ASSERT_TRUE(result.ok) << result.body;
    const QJsonObject first = bodyOf(result).value("itemSummaries").toArray().at(0).toObject();
    EXPECT_EQ(first.value("listingMarketplaceId"), "EBAY_US");
    EXPECT_EQ(first.value("price").toObject().value("currency"), "USD");
  }
  const std::string longWords = "q=" + std::string(101, 'e');
  const std::tuple<const char*, std::string, std::vector<std::string>, long, int> refused[] = {
      {"no authorisation", query, {"X-EBAY-C-MARKETPLACE-ID:EBAY_US"}, 400, 1002},
      {"a blank authorisation", query, {"Authorization: "}, 400, 1002},
      {"a made-up token", query, searchHeaderLines("v^1.1#i^1#madeup", "EBAY_US"), 401, 1001},
      {"the keys in place of a token",
       query,
       {tokenHeaderLines(browse.loopback.account.appId, browse.loopback.account.certId)[1]},
       400,
       1003},
      {"the token without its scheme", query, {"Authorization:" + token}, 400, 1003},
      {"a marketplace the search does not serve", query, searchHeaderLines(token, "EBAY_JP"), 409, 12019},
      {"no words", "limit=5", searchHeaderLines(token, "EBAY_US"), 400, 12001},
      {"blank words", "q=+&limit=5", searchHeaderLines(token, "EBAY_US"), 400, 12001},
      {"a wildcard", "q=cam%2A&limit=5", searchHeaderLines(token, "EBAY_US"), 400, 12001},
      {"a limit of 0", "q=camera&limit=0", searchHeaderLines(token, "EBAY_US"), 400, 12006},
      {"a limit of 201", "q=camera&limit=201", searchHeaderLines(token, "EBAY_US"), 400, 12006},
      {"a limit in words", "q=camera&limit=ten", searchHeaderLines(token, "EBAY_US"), 400, 12007},
      {"a negative offset", "q=camera&offset=-1", searchHeaderLines(token, "EBAY_US"), 400, 12004},
      {"an offset in words", "q=camera&offset=2x", searchHeaderLines(token, "EBAY_US"), 400, 12005},
      {"an offset past eBay's 10,000", "q=camera&offset=10000", searchHeaderLines(token, "EBAY_US"), 400, 12029},
      {"an offset within a page", "q=camera&limit=20&offset=30", searchHeaderLines(token, "EBAY_US"), 400, 12515},
      {"an offset within the first page of 50", "q=camera&offset=10", searchHeaderLines(token, "EBAY_US"), 400,
       12515},
      {"one character searched in the descriptions", "q=+e+&filter=searchInDescription%3Atrue",
       searchHeaderLines(token, "EBAY_US"), 400, 12516},
      {"a country and a region", "q=camera&filter=itemLocationRegion%3AWORLDWIDE,itemLocationCountry%3AUS",
       searchHeaderLines(token, "EBAY_US"), 400, 12517},
      {"a region the marketplace does not search", "q=camera&filter=itemLocationRegion%3ANORTH_AMERICA",
       searchHeaderLines(token, "EBAY_DE"), 400, 12518},
  };
  for (const auto& [name, q, lines, status, error] : refused) {
    const TransportResult result = browse.search(q, lines);
    EXPECT_FALSE(result.ok) << name;
    EXPECT_EQ(result.status, status) << name;
    EXPECT_EQ(errorIdOf(result), std::to_string(error)) << name;
  }
  // eBay's own words for a missing token and for another scheme, which it names.
  const auto firstError = [&](const std::vector<std::string>& lines) {
    return bodyOf(browse.search(query, lines)).value("errors")[0].toObject();
  };
  const QJsonObject missing = firstError({});
  EXPECT_EQ(missing.value("domain"), "OAuth");
  EXPECT_EQ(missing.value("message"), "Missing access token");
  EXPECT_EQ(missing.value("longMessage"), "Access token is missing in the Authorization HTTP request header.");
  const QJsonObject basic = firstError({"Authorization:Basic YXBwOmNlcnQ="});
  EXPECT_EQ(basic.value("message"), "Token type in the Authorization header is invalid:Basic");
  EXPECT_EQ(basic.value("longMessage"), basic.value("message"));
  EXPECT_FALSE(basic.contains("parameters"));
  const QJsonObject region = bodyOf(browse.search("q=camera&filter=itemLocationRegion%3ANORTH_AMERICA",
                                                  searchHeaderLines(token, "EBAY_DE")))
                                 .value("errors")[0]
                                 .toObject();
  EXPECT_TRUE(
      region.value("message").toString().endsWith("not supported for the marketplace EBAY_DE. Valid values are: "
                                                  "CONTINENTAL_EUROPE, EUROPEAN_UNION, WORLDWIDE"))
      << region.value("message").toString().toStdString();
  // Two characters, or one word of one character among others, are long enough.
  for (const char* words : {"ab", "e+f"})
    EXPECT_TRUE(browse
                    .search("q=" + std::string(words) + "&filter=searchInDescription%3Atrue",
                            searchHeaderLines(token, "EBAY_US"))
                    .ok)
        << words;
  // eBay's own words for a token it does not take.
  const QJsonObject invalid =
      bodyOf(browse.search(query, searchHeaderLines("v^1.1#i^1#madeup", "EBAY_US"))).value("errors")[0].toObject();
  EXPECT_EQ(invalid.value("domain"), "OAuth");
  EXPECT_EQ(invalid.value("message"), "Invalid access token");
  EXPECT_EQ(invalid.value("longMessage"),
            "Invalid access token. Check the value of the Authorization HTTP request header.");
  const QJsonObject unserved =
      bodyOf(browse.search(query, searchHeaderLines(token, "EBAY_JP"))).value("errors")[0].toObject();
  EXPECT_TRUE(unserved.value("message").toString().startsWith("Currently, the EBAY_JP marketplace"));
  EXPECT_TRUE(unserved.value("message").toString().contains("EBAY_GB"));
  // Expired tokens are refused the same way, and a new one works.
  browse.loopback.sandbox->expireTokens();
  EXPECT_EQ(browse.search(query, searchHeaderLines(token, "EBAY_US")).status, 401);
  EXPECT_TRUE(browse.search(query, searchHeaderLines(browse.goodToken(), "EBAY_US")).ok);
  browse.loopback.sandbox->setTokenLifetime(1s);
  const std::string shortLived = browse.goodToken();
  std::this_thread::sleep_for(1100ms);
  EXPECT_EQ(browse.search(query, searchHeaderLines(shortLived, "EBAY_US")).status, 401);
}

TEST(BrowseSandbox, AppliesTheWordsFiltersOrderAndLimit) {
  Browse browse;
  const SandboxTime now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  browse.loopback.sandbox->setClock(now);
  const double ebayNow = *parseEbayTime(ebayTimestamp(now));
  const auto read = [](const QJsonObject& item, const char* key) {
    return readEbayTimestamp(item.value(key).toString().toStdString());
  };
  for (int listingType : {0, 1, 2}) {
    Search search;
    search.words = "Camera";
    search.listingType = listingType;
    search.endingWindow = 1;
    const std::string url = browseSearchUrl(browse.loopback.sandbox->browseEndpoint(), search, "EBAY_GB", ebayNow);
    const QJsonObject answer = browse.items(url.substr(url.find('?') + 1), "EBAY_GB");
    const QJsonArray items = answer.value("itemSummaries").toArray();
    ASSERT_GT(items.size(), 0) << listingType;
    EXPECT_LE(items.size(), 61);
    EXPECT_EQ(answer.value("limit").toInt(), 61);
    std::optional<SandboxTime> previous;
    for (const auto& value : items) {
      const QJsonObject item = value.toObject();
      const QJsonArray options = item.value("buyingOptions").toArray();
      EXPECT_NE(item.value("title").toString().toLower().indexOf("camera"), -1);
      if (listingType == 0) {
        EXPECT_TRUE(options.contains("AUCTION"));
        const auto end = read(item, "itemEndDate");
        ASSERT_TRUE(end);
        EXPECT_GE(*end, now + 45s);
        EXPECT_LE(*end, now + 24h);
        EXPECT_TRUE(!previous || *previous <= *end) << "ending soonest first";
        previous = end;
      } else {
        EXPECT_TRUE(options.contains("FIXED_PRICE"));
        const auto start = read(item, "itemCreationDate"), origin = read(item, "itemOriginDate");
        ASSERT_TRUE(start && origin);
        EXPECT_GE(*start, now - 24h);
        if (listingType == 1) {
          EXPECT_TRUE(!previous || *previous >= *origin)
              << "newest first, a relisting as old as its first listing";
        }
        if (listingType == 2) {
          EXPECT_EQ(item.value("seller").toObject().value("username"), "sandbox_store");
        }
        previous = origin;
      }
    }
  }
  EXPECT_EQ(browse.items("q=camera&limit=3").value("itemSummaries").toArray().size(), 3);
  // Words that match nothing: no itemSummaries at all.
  const QJsonObject none = browse.items("q=zzzqqq");
  EXPECT_EQ(none.value("total").toInt(), 0);
  EXPECT_FALSE(none.contains("itemSummaries"));
}

// What eBay cannot read of a filter or a sort it drops, and answers the rest with a warning that says which.
TEST(BrowseSandbox, DropsWhatItCannotReadAndSaysSo) {
  Browse browse;
  const auto totalOf = [&](const std::string& filter, const std::string& marketplace = "EBAY_US") {
    return browse.items("q=e&limit=1&filter=" + filter, marketplace).value("total").toInt();
  };
  const std::string auctions = "buyingOptions%3A%7BAUCTION%7D";
  const std::string exact = "2026-12-17T09%3A00%3A00.000Z";
  struct Case {
    const char* name;
    std::string query;
    int warning;        // 0: none
    const char* what;   // in the warning's message
    std::string sameAs; // the filter the answer is the one of
  };
  const Case cases[] = {
      {"an unknown buying option", "filter=buyingOptions%3A%7BSWAP%7D", 12002, "buyingOptions", ""},
      {"an empty set", "filter=buyingOptions%3A%7B%7D," + auctions, 12002, "buyingOptions", auctions},
      {"a range without its brackets", "filter=" + auctions + ",itemEndDate%3A" + exact, 12002, "itemEndDate",
       auctions},
      {"a range with a broken end", "filter=" + auctions + ",itemEndDate%3A%5B2026..%5D", 12002, "itemEndDate",
       auctions},
      {"a time without milliseconds, as eBay's examples write it",
       "filter=" + auctions + ",itemEndDate%3A%5B..2000-01-01T00%3A00%3A00Z%5D", 0, "",
       auctions + ",itemEndDate%3A%5B..2000-01-01T00%3A00%3A00.000Z%5D"},
      {"a time with a tenth of a second",
       "filter=" + auctions + ",itemEndDate%3A%5B..2026-12-17T09%3A00%3A00.5Z%5D", 12002, "itemEndDate", auctions},
      {"a time without its zone", "filter=" + auctions + ",itemEndDate%3A%5B..2026-12-17T09%3A00%3A00.000%5D",
       12002, "itemEndDate", auctions},
      {"a time with a blank for the T", "filter=itemStartDate%3A%5B2026-12-17+09%3A00%3A00.000Z..%5D", 12002,
       "itemStartDate", ""},
      {"a time with microseconds", "filter=itemStartDate%3A%5B2026-12-17T09%3A00%3A00.000000Z..%5D", 12002,
       "itemStartDate", ""},
      {"a time in the exact form", "filter=" + auctions + ",itemEndDate%3A%5B..2000-01-01T00%3A00%3A00.000Z%5D", 0,
       "", auctions + ",itemEndDate%3A%5B..2000-01-01T00%3A00%3A00.000Z%5D"},
      {"a yes for true", "filter=searchInDescription%3Ayes", 12002, "searchInDescription", ""},
      {"a country by name", "filter=itemLocationCountry%3AGermany", 12002, "itemLocationCountry", ""},
      {"a country by code", "filter=itemLocationCountry%3ADE", 0, "", "itemLocationCountry%3ADE"},
      {"an unknown region", "filter=itemLocationRegion%3AATLANTIS", 12002, "itemLocationRegion", ""},
      {"a region", "filter=itemLocationRegion%3ANORTH_AMERICA", 0, "", "itemLocationRegion%3ANORTH_AMERICA"},
      {"a region for buyers in the marketplace's country",
       "filter=itemLocationRegion%3ANORTH_AMERICA,deliveryCountry%3AUS", 0, "",
       "itemLocationRegion%3ANORTH_AMERICA"},
      {"a region for buyers elsewhere", "filter=itemLocationRegion%3ANORTH_AMERICA,deliveryCountry%3AHU", 12519,
       "'itemLocationRegion' value 'NORTH_AMERICA' is not supported with 'deliveryCountry' 'HU' on marketplace "
       "'EBAY_US'",
       "deliveryCountry%3AHU"},
      {"a delivery country by name", "filter=deliveryCountry%3AHungary", 12002, "deliveryCountry", ""},
      {"an unknown seller type", "filter=sellerAccountTypes%3A%7BSHOP%7D", 12002, "sellerAccountTypes", ""},
      {"seller types where eBay does not tell them apart", "filter=sellerAccountTypes%3A%7BBUSINESS%7D", 12014,
       "EBAY_US", ""},
      {"an unknown sort", "sort=cheapest", 12008, "'sort'", ""},
      // A price range without its currency, with one eBay does not know, or that is no range, is dropped.
      {"a price without its currency", "filter=price%3A%5B10..50%5D", 12012, "'priceCurrency'", ""},
      {"a price in an unknown currency", "filter=price%3A%5B10..50%5D,priceCurrency%3AXYZ", 12012,
       "'priceCurrency'", ""},
      {"a price in a currency written small", "filter=price%3A%5B10..50%5D,priceCurrency%3Ausd", 12012,
       "'priceCurrency'", ""},
      {"a price that is no number", "filter=price%3A%5Bten..50%5D,priceCurrency%3AUSD", 12012, "'price'", ""},
      {"a price of three decimals", "filter=price%3A%5B10.005..%5D,priceCurrency%3AUSD", 12012, "'price'", ""},
      {"a price range upside down", "filter=price%3A%5B50..10%5D,priceCurrency%3AUSD", 12012, "'price'", ""},
      {"a currency without a price", "filter=priceCurrency%3AUSD", 0, "", ""},
      {"a price with its currency", "filter=priceCurrency%3AUSD,price%3A%5B10..50%5D", 0, "",
       "price%3A%5B10.00..50.00%5D,priceCurrency%3AUSD"},
      {"an unknown condition", "filter=conditions%3A%7BMINT%7D", 12002, "conditions", ""},
  };
  for (const auto& c : cases) {
    const TransportResult result =
        browse.search("q=e&limit=1&" + c.query, searchHeaderLines(browse.goodToken(), "EBAY_US"));
    ASSERT_EQ(result.status, 200) << c.name << " " << result.body;
    const QJsonObject answer = bodyOf(result);
    EXPECT_FALSE(answer.contains("errors")) << c.name;
    EXPECT_EQ(answer.value("total").toInt(), totalOf(c.sameAs)) << c.name;
    if (!c.warning) {
      EXPECT_FALSE(answer.contains("warnings")) << c.name;
      continue;
    }
    const QJsonArray warnings = answer.value("warnings").toArray();
    ASSERT_EQ(warnings.size(), 1) << c.name;
    const QJsonObject warning = warnings.at(0).toObject();
    EXPECT_EQ(warning.value("errorId").toInt(), c.warning) << c.name;
    EXPECT_EQ(warning.value("domain"), "API_BROWSE") << c.name;
    EXPECT_TRUE(warning.value("message").toString().contains(c.what)) << c.name;
    EXPECT_FALSE(warning.value("message").toString().contains('{')) << c.name;
  }
  EXPECT_LT(totalOf("itemLocationCountry%3ADE"), totalOf(""));
  // North America holds the American and Canadian listings, not the British or German ones.
  EXPECT_EQ(totalOf("itemLocationRegion%3ANORTH_AMERICA"),
            totalOf("itemLocationCountry%3AUS") + totalOf("itemLocationCountry%3ACA"));
  EXPECT_EQ(totalOf("itemLocationRegion%3AEUROPEAN_UNION", "EBAY_DE"),
            totalOf("itemLocationCountry%3ADE", "EBAY_DE"));
  EXPECT_EQ(totalOf("itemLocationRegion%3AWORLDWIDE"), totalOf(""));
  // Where eBay tells business sellers apart, the filter holds.
  EXPECT_LT(totalOf("sellerAccountTypes%3A%7BBUSINESS%7D", "EBAY_GB"), totalOf("", "EBAY_GB"));
}

// Each marketplace searches the regions eBay gives it, some of them around its own country; a region that is not
// among them is refused there (12518), naming those that are.
TEST(BrowseSandbox, EachMarketplaceSearchesItsOwnRegions) {
  Browse browse;
  const std::string token = browse.goodToken();
  const auto search = [&](const std::string& filter, const std::string& marketplace) {
    return browse.search("q=e&limit=1&filter=" + filter, searchHeaderLines(token, marketplace));
  };
  const auto totalOf = [&](const std::string& filter, const std::string& marketplace) {
    const TransportResult result = search(filter, marketplace);
    EXPECT_EQ(result.status, 200) << filter << " on " << marketplace;
    EXPECT_FALSE(bodyOf(result).contains("warnings")) << filter << " on " << marketplace;
    return bodyOf(result).value("total").toInt();
  };
  const auto inCountries = [&](const std::vector<std::string>& countries, const std::string& marketplace) {
    int total = 0;
    for (const auto& country : countries) total += totalOf("itemLocationCountry%3A" + country, marketplace);
    return total;
  };
  // The catalogue's listings lie in the United States, Canada, Britain and Germany.
  struct Served {
    const char* region;
    const char* marketplace;
    std::vector<std::string> countries; // the region's, where the catalogue's listings could lie
  };
  const Served served[] = {
      {"UK_AND_IRELAND", "EBAY_IE", {"GB", "IE"}},
      {"BORDER_COUNTRIES", "EBAY_FR", {"FR", "BE", "LU", "DE", "CH", "IT", "ES"}},
      {"BORDER_COUNTRIES", "EBAY_HK", {"HK", "CN"}},
      {"ASIA", "EBAY_HK", {"HK", "CN", "SG", "JP"}},
      {"ASIA", "EBAY_SG", {"HK", "CN", "SG", "JP"}},
      {"EUROPEAN_UNION", "EBAY_IE", {"DE", "FR", "IE"}},
      {"WORLDWIDE", "EBAY_SG", {"US", "CA", "GB", "DE"}},
  };
  for (const auto& [region, marketplace, countries] : served)
    EXPECT_EQ(totalOf("itemLocationRegion%3A" + std::string(region), marketplace),
              inCountries(countries, marketplace))
        << region << " on " << marketplace;
  EXPECT_GT(totalOf("itemLocationRegion%3AUK_AND_IRELAND", "EBAY_IE"), 0);
  EXPECT_GT(totalOf("itemLocationRegion%3ABORDER_COUNTRIES", "EBAY_FR"), 0);

  const std::pair<const char*, const char*> refused[] = {
      {"UK_AND_IRELAND", "EBAY_DE"}, {"BORDER_COUNTRIES", "EBAY_DE"}, {"ASIA", "EBAY_US"}, {"ASIA", "EBAY_AU"}};
  for (const auto& [region, marketplace] : refused) {
    const TransportResult result = search("itemLocationRegion%3A" + std::string(region), marketplace);
    EXPECT_EQ(result.status, 400) << region << " on " << marketplace;
    EXPECT_EQ(errorIdOf(result), "12518") << region << " on " << marketplace;
  }
  const auto validValues = [&](const char* marketplace) {
    const QString message =
        bodyOf(search("itemLocationRegion%3ANORTH_AMERICA", marketplace)).value("errors")[0]["message"].toString();
    return message.section("Valid values are: ", 1).toStdString();
  };
  EXPECT_EQ(validValues("EBAY_FR"), "BORDER_COUNTRIES, CONTINENTAL_EUROPE, EUROPEAN_UNION, WORLDWIDE");
  EXPECT_EQ(validValues("EBAY_IE"), "CONTINENTAL_EUROPE, EUROPEAN_UNION, UK_AND_IRELAND, WORLDWIDE");
  EXPECT_EQ(validValues("EBAY_HK"), "ASIA, BORDER_COUNTRIES, WORLDWIDE");
  EXPECT_EQ(validValues("EBAY_SG"), "ASIA, WORLDWIDE");
}

// eBay's price filter, in its currency, on the price eBay shows (an auction's current bid, a fixed price; no
// shipping), both ends included; and its conditions filter, on the item's condition.
TEST(BrowseSandbox, FiltersByPriceInItsCurrencyAndByCondition) {
  Browse browse;
  const std::string everything = "q=e&limit=200&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D";
  const auto search = [&](const std::string& filter, const std::string& marketplace = "EBAY_US") {
    return browse.items(everything + filter, marketplace);
  };
  const auto shownPrice = [](const QJsonObject& item) {
    const QJsonObject price = item.contains("currentBidPrice") ? item.value("currentBidPrice").toObject()
                                                               : item.value("price").toObject();
    return std::pair{std::lround(price.value("value").toString().toDouble() * 100), price.value("currency")};
  };
  const int all = search("").value("total").toInt();
  for (const auto& [marketplace, currency] :
       {std::pair<std::string, std::string>{"EBAY_US", "USD"}, {"EBAY_DE", "EUR"}}) {
    const QJsonObject within = search(",price%3A%5B10..50%5D,priceCurrency%3A" + currency, marketplace);
    EXPECT_FALSE(within.contains("warnings"));
    const QJsonArray items = within.value("itemSummaries").toArray();
    ASSERT_GT(items.size(), 0) << marketplace;
    for (const auto& value : items) {
      const auto [cents, shownIn] = shownPrice(value.toObject());
      EXPECT_GE(cents, 1000) << marketplace;
      EXPECT_LE(cents, 5000) << marketplace;
      EXPECT_EQ(shownIn, QString::fromStdString(currency));
    }
    // Up to 50.00 and from 50.01 is every item, and each end of a range is in it.
    EXPECT_EQ(search(",price%3A%5B..50.00%5D,priceCurrency%3A" + currency, marketplace).value("total").toInt() +
                  search(",price%3A%5B50.01..%5D,priceCurrency%3A" + currency, marketplace).value("total").toInt(),
              search("", marketplace).value("total").toInt())
        << marketplace;
  }
  const QJsonArray first = search("").value("itemSummaries").toArray();
  const auto [cents, shownIn] = shownPrice(first.at(0).toObject());
  const std::string exactly = centsText(cents);
  EXPECT_GE(search(",price%3A%5B" + exactly + ".." + exactly + "%5D,priceCurrency%3AUSD").value("total").toInt(),
            1);

  // Every item has a condition as eBay's have them; NEW and USED are every item between them.
  const std::map<QString, QString> names = {{"1000", "New"},
                                            {"1500", "Open box"},
                                            {"2010", "Excellent - Refurbished"},
                                            {"3000", "Used"},
                                            {"7000", "For parts or not working"}};
  std::set<QString> seen;
  for (const auto& [conditions, newOnes] : {std::pair{"NEW", true}, std::pair{"USED", false}}) {
    const QJsonObject answer = search(std::string(",conditions%3A%7B") + conditions + "%7D");
    for (const auto& value : answer.value("itemSummaries").toArray()) {
      const QJsonObject item = value.toObject();
      const QString id = item.value("conditionId").toString();
      ASSERT_TRUE(names.count(id)) << id.toStdString();
      EXPECT_EQ(item.value("condition").toString(), names.at(id));
      EXPECT_EQ(id < "2000", newOnes) << id.toStdString();
      seen.insert(id);
    }
  }
  EXPECT_EQ(seen.size(), names.size());
  EXPECT_EQ(search(",conditions%3A%7BNEW%7D").value("total").toInt() +
                search(",conditions%3A%7BUSED%7D").value("total").toInt(),
            all);
  EXPECT_EQ(search(",conditions%3A%7BNEW%7CUSED%7D").value("total").toInt(), all);
  EXPECT_EQ(search(",conditions%3A%7BUNSPECIFIED%7D").value("total").toInt(), 0);
}

TEST(BrowseSandbox, AnswersInTheShapeOfARealAnswer) {
  Browse browse;
  const QJsonObject recorded =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(fixture("BrowseItemSummarySearch_iphone_100_production_2023.json")))
          .object();
  ASSERT_FALSE(recorded.isEmpty());
  const QJsonObject answer = browse.items("q=e&limit=200&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D");
  for (const char* key : {"href", "total", "limit", "offset", "next", "itemSummaries"})
    EXPECT_TRUE(answer.contains(key)) << key;
  EXPECT_EQ(answer.value("itemSummaries").toArray().size(), 200); // eBay's most in one call
  // Every field the sandbox writes is one a real answer has, or one eBay's contract gives an item (its auction
  // fields, the date of the first listing).
  const QJsonObject itemSummary =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(fixture("BrowseApi_item_summary_search_contract_v1.20.4.json")))
          .object()
          .value("components")["schemas"]["ItemSummary"]["properties"]
          .toObject();
  ASSERT_TRUE(itemSummary.contains("itemOriginDate"));
  const std::set<QString> real = keysOf(recorded.value("itemSummaries").toArray());
  const QJsonArray items = answer.value("itemSummaries").toArray();
  for (const QString& key : keysOf(items))
    EXPECT_TRUE(real.count(key) || itemSummary.contains(key)) << key.toStdString();
  const QJsonObject first = recorded.value("itemSummaries").toArray().at(0).toObject();
  const QJsonObject realShipping = first.value("shippingOptions")[0].toObject();
  std::set<QString> currencies;
  for (const auto& value : items) {
    const QJsonObject item = value.toObject();
    const QJsonObject price =
        item.contains("price") ? item.value("price").toObject() : item.value("currentBidPrice").toObject();
    // Values and dates written as eBay writes them.
    EXPECT_TRUE(price.value("value").isString());
    EXPECT_EQ(price.value("value").toString().indexOf('.'), price.value("value").toString().size() - 3);
    currencies.insert(price.value("currency").toString());
    EXPECT_EQ(item.value("itemId").toString(), "v1|" + item.value("legacyItemId").toString() + "|0");
    EXPECT_EQ(item.value("itemCreationDate").toString().size(), first.value("itemCreationDate").toString().size());
    EXPECT_EQ(item.value("itemOriginDate").toString().size(), first.value("itemCreationDate").toString().size());
    EXPECT_EQ(item.value("seller").toObject().keys(), first.value("seller").toObject().keys());
    const QJsonObject shipping = item.value("shippingOptions")[0].toObject();
    EXPECT_EQ(shipping.keys(), realShipping.keys());
    for (const QString& key : realShipping.value("shippingCost").toObject().keys())
      EXPECT_TRUE(shipping.value("shippingCost").toObject().contains(key)) << key.toStdString();
  }
  EXPECT_EQ(currencies, std::set<QString>{"USD"}); // a US search shows dollars
}

// eBay's next page is the same query, its offset moved on by a page, as in the recorded answer.
TEST(BrowseSandbox, LinksTheNextPageWithTheWholeQuery) {
  Browse browse;
  const QJsonObject recorded =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(fixture("BrowseItemSummarySearch_iphone_100_production_2023.json")))
          .object();
  QString recordedNext = recorded.value("href").toString();
  ASSERT_EQ(recorded.value("next").toString(), recordedNext.replace("offset=0", "offset=100"));

  const std::string filter = "filter=buyingOptions%3A%7BAUCTION%7D";
  QJsonObject page = browse.items("q=e&limit=100&offset=0&" + filter);
  QString next = page.value("href").toString();
  EXPECT_EQ(page.value("next").toString(), next.replace("offset=0", "offset=100"));
  // Without an offset, the next one comes last; the link leads to the page after.
  page = browse.items("q=e&" + filter + "&limit=20");
  next = page.value("next").toString();
  EXPECT_EQ(next, page.value("href").toString() + "&offset=20");
  const QJsonObject second = browse.items(next.mid(next.indexOf('?') + 1).toStdString());
  EXPECT_EQ(second.value("offset").toInt(), 20);
  EXPECT_EQ(second.value("total"), page.value("total"));
  EXPECT_EQ(second.value("next").toString(), page.value("href").toString() + "&offset=40");
  EXPECT_NE(second.value("itemSummaries")[0].toObject().value("itemId"),
            page.value("itemSummaries")[0].toObject().value("itemId"));
}

// "(a, b)" is eBay's way of asking for either word, beside words that must all be found.
TEST(BrowseSandbox, FindsEitherWordOfAGroupInParentheses) {
  Browse browse;
  const auto totalFor = [&](const std::string& words) {
    return browse.items("q=" + words + "&limit=1&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D")
        .value("total")
        .toInt();
  };
  const int sony = totalFor("sony"), nikon = totalFor("nikon"), both = totalFor("sony+nikon");
  ASSERT_GT(sony, 0);
  ASSERT_GT(nikon, 0);
  EXPECT_EQ(totalFor("%28sony%2C+nikon%29"), sony + nikon - both);
  EXPECT_EQ(totalFor("(sony,nikon)"), sony + nikon - both);
  const int lenses = totalFor("lens+%28sony%2C+nikon%29");
  EXPECT_EQ(lenses, totalFor("lens+sony") + totalFor("lens+nikon") - totalFor("lens+sony+nikon"));
  EXPECT_LT(lenses, sony + nikon - both);
  EXPECT_GT(lenses, 0);
}

// Every item carries the date it was first listed, kept through relistings, and newlyListed orders by it.
TEST(BrowseSandbox, ARelistingKeepsTheDateOfItsFirstListing) {
  Browse browse;
  // All of them on one page: the relistings come late.
  const QJsonObject answer =
      browse.items("q=camera&limit=200&sort=newlyListed&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D,"
                   "itemLocationCountry%3AUS");
  const QJsonArray items = answer.value("itemSummaries").toArray();
  ASSERT_EQ(items.size(), answer.value("total").toInt());
  ASSERT_GT(items.size(), 100);
  int relisted = 0, afterAnOlderListing = 0;
  std::optional<SandboxTime> previousOrigin, oldestCreation;
  for (const auto& value : items) {
    const QJsonObject item = value.toObject();
    const auto origin = readEbayTimestamp(item.value("itemOriginDate").toString().toStdString());
    const auto creation = readEbayTimestamp(item.value("itemCreationDate").toString().toStdString());
    ASSERT_TRUE(origin && creation) << item.value("itemId").toString().toStdString();
    EXPECT_LE(*origin, *creation);
    relisted += *origin < *creation;
    EXPECT_TRUE(!previousOrigin || *previousOrigin >= *origin) << "newest first listing first";
    // A relisting comes after listings created before it but first listed after its first listing.
    afterAnOlderListing += oldestCreation && *creation > *oldestCreation;
    previousOrigin = origin;
    oldestCreation = std::min(oldestCreation.value_or(*creation), *creation);
  }
  EXPECT_GT(relisted, 5);
  EXPECT_GT(afterAnOlderListing, 0);
}

// sort=price orders by what the buyer pays, shipping included, lowest first; -price highest first.
TEST(BrowseSandbox, OrdersByPricePlusShipping) {
  Browse browse;
  const auto cents = [](const QJsonValue& amount) {
    return std::lround(amount.toObject().value("value").toString().toDouble() * 100);
  };
  for (const char* sort : {"price", "-price"}) {
    const QJsonArray items =
        browse.items(std::string("q=e&limit=200&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D&sort=") + sort)
            .value("itemSummaries")
            .toArray();
    ASSERT_EQ(items.size(), 200) << sort;
    const bool lowestFirst = sort[0] == 'p';
    long previousTotal = -1, previousPrice = -1;
    int shippingDecided = 0;
    for (const auto& value : items) {
      const QJsonObject item = value.toObject();
      const long price = cents(item.value(item.contains("currentBidPrice") ? "currentBidPrice" : "price"));
      const long total = price + cents(item.value("shippingOptions")[0].toObject().value("shippingCost"));
      if (previousTotal >= 0) {
        EXPECT_TRUE(lowestFirst ? previousTotal <= total : previousTotal >= total) << sort;
        shippingDecided += lowestFirst ? previousPrice > price : previousPrice < price;
      }
      previousTotal = total;
      previousPrice = price;
    }
    EXPECT_GT(shippingDecided, 0) << sort << ": the price alone would order them otherwise";
  }
}

// eBay shows every price in the marketplace's money, and the seller's own beside it where they differ.
TEST(BrowseSandbox, ShowsPricesInTheMarketplacesMoney) {
  Browse browse;
  const QJsonObject contract =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(fixture("BrowseApi_item_summary_search_contract_v1.20.4.json")))
          .object();
  const QStringList convertedAmount =
      contract.value("components")["schemas"]["ConvertedAmount"]["properties"].toObject().keys();
  ASSERT_EQ(convertedAmount.size(), 4);
  const std::pair<const char*, const char*> marketplaces[] = {
      {"EBAY_US", "USD"}, {"EBAY_GB", "GBP"}, {"EBAY_DE", "EUR"}, {"EBAY_CA", "CAD"}, {"EBAY_AU", "AUD"}};
  for (const auto& [marketplace, currency] : marketplaces) {
    const QJsonArray items =
        browse.items("q=e&limit=200&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D", marketplace)
            .value("itemSummaries")
            .toArray();
    ASSERT_EQ(items.size(), 200) << marketplace;
    int converted = 0;
    for (const auto& value : items) {
      const QJsonObject summary = value.toObject();
      const CatalogueItem& item = catalogueItem(browse, summary.value("legacyItemId").toString().toStdString());
      const QJsonObject price =
          summary.value(summary.contains("currentBidPrice") ? "currentBidPrice" : "price").toObject();
      for (const QString& key : price.keys()) EXPECT_TRUE(convertedAmount.contains(key)) << key.toStdString();
      EXPECT_EQ(price.value("currency"), currency) << item.itemId;
      EXPECT_EQ(price.value("value").toString().toStdString(),
                centsText(convertCents(item.priceCents, item.currency, currency)))
          << item.itemId;
      if (item.currency == currency) {
        EXPECT_FALSE(price.contains("convertedFromValue")) << item.itemId;
        continue;
      }
      ++converted;
      EXPECT_EQ(price.value("convertedFromValue").toString().toStdString(), centsText(item.priceCents));
      EXPECT_EQ(price.value("convertedFromCurrency").toString().toStdString(), item.currency);
    }
    EXPECT_GT(converted, 10) << marketplace;
  }
}

// An auction offers Buy It Now only until its first bid, and a search without buyingOptions finds only what
// can be bought now.
TEST(BrowseSandbox, AnAuctionLosesBuyItNowWithItsFirstBid) {
  Browse browse;
  int withBids = 0, stillBuyable = 0;
  for (const auto& value :
       browse.items("q=e&limit=200&filter=buyingOptions%3A%7BAUCTION%7D").value("itemSummaries").toArray()) {
    const QJsonObject summary = value.toObject();
    const CatalogueItem& item = catalogueItem(browse, summary.value("legacyItemId").toString().toStdString());
    const QJsonArray options = summary.value("buyingOptions").toArray();
    if (item.bidCount > 0) {
      ++withBids;
      EXPECT_EQ(options, QJsonArray{"AUCTION"}) << item.itemId;
      EXPECT_FALSE(summary.contains("price")) << item.itemId;
    } else if (item.hasBuyItNow()) {
      ++stillBuyable;
      EXPECT_EQ(options, (QJsonArray{"AUCTION", "FIXED_PRICE"})) << item.itemId;
      EXPECT_TRUE(summary.contains("price")) << item.itemId;
    }
  }
  EXPECT_GT(withBids, 5);
  EXPECT_GT(stillBuyable, 2);
  const QJsonArray buyable = browse.items("q=e&limit=200").value("itemSummaries").toArray();
  ASSERT_GT(buyable.size(), 100);
  for (const auto& value : buyable)
    EXPECT_TRUE(value.toObject().value("buyingOptions").toArray().contains("FIXED_PRICE"));
}

// eBay reads the first 100 characters of the words and drops the rest.
TEST(BrowseSandbox, ReadsOnlyTheFirstHundredCharactersOfTheWords) {
  Browse browse;
  const auto totalFor = [&](const std::string& words) {
    return browse.items("q=" + words + "&limit=1&filter=buyingOptions%3A%7BAUCTION%7CFIXED_PRICE%7D")
        .value("total")
        .toInt();
  };
  const int all = totalFor("e"), withUmlaut = totalFor("e+%C3%BC");
  ASSERT_GT(withUmlaut, 0);
  ASSERT_GT(all, withUmlaut);
  const auto padded = [](std::size_t characters) { return "e" + std::string(characters - 1, '+'); };
  EXPECT_EQ(totalFor(padded(96) + "zzzz"), 0);            // 100 characters: all read
  EXPECT_EQ(totalFor(padded(100) + "zzzz"), all);         // 104: the last four dropped
  EXPECT_EQ(totalFor(padded(99) + "%C3%BC"), withUmlaut); // 100 characters in 101 bytes: all read
}

TEST(BrowseSandbox, EveryAnswerCarriesItsClockInTheDateHeader) {
  Browse browse;
  browse.loopback.sandbox->setClock(std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 8h + 24min + 52s +
                                    700ms);
  const TransportResult token =
      browse.token(tokenHeaderLines(browse.loopback.account.appId, browse.loopback.account.certId));
  EXPECT_EQ(token.date, "Thu, 17 Dec 2026 08:24:52 GMT");
  EXPECT_EQ(browse.search("limit=1", {}).date, "Thu, 17 Dec 2026 08:24:52 GMT"); // a refusal too
}

// Each of eBay's answers a window test needs can be switched on, and the sandbox counts what it answered.
TEST(BrowseSandbox, AnswersAsEbayDoesWhenAskedTo) {
  Browse browse;
  Sandbox& sandbox = *browse.loopback.sandbox;
  const std::string query = "q=camera&limit=5&filter=buyingOptions%3A%7BAUCTION%7D";
  const auto keys = tokenHeaderLines(browse.loopback.account.appId, browse.loopback.account.certId);
  struct Case {
    Fault fault;
    const char* call;
    long status;
    std::string id; // errorId, OAuth error, or the warning's errorId
  };
  const Case cases[] = {
      {Fault::FilterDropped, "search", 200, "12002"},       {Fault::SortDropped, "search", 200, "12008"},
      {Fault::SellerTypesDropped, "search", 200, "12014"},  {Fault::AccessRefused, "search", 403, "1100"},
      {Fault::WordsRefused, "search", 400, "12516"},        {Fault::SearchRefused, "search", 400, "12023"},
      {Fault::EbayError, "search", 500, "12000"},           {Fault::CallLimit, "search", 429, "2001"},
      {Fault::InvalidScope, "token", 400, "invalid_scope"}, {Fault::CallLimit, "token", 429, "2001"},
  };
  const std::string token = browse.goodToken();
  std::size_t searches = sandbox.answeredCalls("search"), tokens = sandbox.answeredCalls("token");
  for (const auto& c : cases) {
    sandbox.setFault(c.fault, c.call);
    const bool search = std::string(c.call) == "search";
    const TransportResult result =
        search ? browse.search(query, searchHeaderLines(token, "EBAY_US")) : browse.token(keys);
    (search ? searches : tokens) += 1;
    EXPECT_EQ(result.status, c.status) << c.id;
    if (c.status != 200) {
      EXPECT_EQ(errorIdOf(result), c.id);
      const QJsonObject error = bodyOf(result).value("errors")[0].toObject();
      if (search) {
        EXPECT_FALSE(error.value("longMessage").toString().isEmpty()) << c.id;
      }
    } else {
      // The rows come all the same, with the warning beside them.
      const QJsonObject answer = bodyOf(result);
      EXPECT_EQ(answer.value("itemSummaries").toArray().size(), 5) << c.id;
      EXPECT_EQ(std::to_string(answer.value("warnings")[0].toObject().value("errorId").toInt()), c.id);
    }
    EXPECT_EQ(sandbox.answeredCalls("search"), searches) << c.id;
    EXPECT_EQ(sandbox.answeredCalls("token"), tokens) << c.id;
    sandbox.setFault(Fault::None);
  }
  // Faults on one call leave the other alone.
  sandbox.setFault(Fault::InvalidScope, "search");
  sandbox.setFault(Fault::AccessRefused, "token");
  EXPECT_TRUE(browse.search(query, searchHeaderLines(token, "EBAY_US")).ok);
  EXPECT_TRUE(browse.token(keys).ok);
}
