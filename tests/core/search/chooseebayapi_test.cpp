// The settings choose the way to eBay, and every setting that way needs reaches its requests.
#include "core/search/chooseebayapi.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/browse/ratelimits.h"
#include "core/ebay/datetime.h"
#include "core/ebay/trading/officialtime.h"
#include "core/ebay/trading/searchrequest.h"
#include "core/ebay/trading/tradingcall.h"

namespace {

const double ebayTime = *parseEbayTime("2026-12-17T09:00:00.000Z");

Settings settings(const std::string& api) {
  Settings s;
  s.api = api;
  s.apiEndpoint = "https://trading.test/ws/api.dll";
  s.oauthEndpoint = "https://browse.test/identity/v1/oauth2/token";
  s.browseEndpoint = "https://browse.test/buy/browse/v1/item_summary/search";
  s.rateLimitsEndpoint = "https://browse.test/developer/analytics/v1_beta/rate_limit/";
  s.dailySearches = "2000";
  s.marketplace = "EBAY_DE";
  s.devId = "dev";
  s.appId = "app";
  s.certId = "cert";
  s.authToken = "user-token";
  s.siteId = "77";
  s.countryCode = "GB";
  s.currencyCode = "EUR";
  s.caCertificates = "-----BEGIN CERTIFICATE-----";
  s.timeShiftHours = 4;
  return s;
}

// eBay at the test endpoints: the token, a Browse search, or a Trading answer with its time and one item priced
// in euros only, every answer dated.
TransportResult answer(const HttpsRequest& request) {
  TransportResult result;
  result.ok = true;
  result.status = 200;
  result.date = "Thu, 17 Dec 2026 09:00:00 GMT";
  if (request.url.starts_with("https://browse.test/identity/"))
    result.body = R"({"access_token": "app-token", "expires_in": 7200})";
  else if (request.url.starts_with("https://browse.test/buy/"))
    result.body = R"({"itemSummaries": [{"itemId": "v1|5|0", "price": {"value": "3", "currency": "EUR"}}]})";
  else if (request.url.starts_with("https://browse.test/developer/"))
    result.body = R"({"rateLimits": [{"resources": [{"name": "buy.browse", "rates": [{"limit": 10000, )"
                  R"("remaining": 9000, "reset": "2026-12-18T08:00:00.000Z", "timeWindow": 86400}]}]}]})";
  else
    result.body = "<Timestamp>2026-12-17T09:00:00.000Z</Timestamp><SearchResultItemArray><SearchResultItem><Item>"
                  "<ItemID>5</ItemID><ListingType>Chinese</ListingType><SellingStatus><CurrentPrice "
                  "currencyID=\"EUR\">3</CurrentPrice>"
                  "</SellingStatus></Item></SearchResultItem></SearchResultItemArray>";
  return result;
}

void expectSame(const HttpsRequest& made, const HttpsRequest& expected, const std::string& what) {
  EXPECT_EQ(made.method, expected.method) << what;
  EXPECT_EQ(made.url, expected.url) << what;
  EXPECT_EQ(made.headerLines, expected.headerLines) << what;
  EXPECT_EQ(made.body, expected.body) << what;
  EXPECT_EQ(made.caCertificates, expected.caCertificates) << what;
}

HttpsRequest browseRequest(const std::string& method, const std::string& url, std::vector<std::string> headerLines,
                           const std::string& body) {
  return {method, url, std::move(headerLines), body, settings("browse").caCertificates};
}

} // namespace

TEST(ChooseEbayApi, TheSettingsChooseTheWayAndItsRequests) {
  const Settings browse = settings("browse"), trading = settings("trading");
  Search search;
  search.words = "lens";
  const TradingAccount account{trading.apiEndpoint, "dev", "app", "cert", "77", trading.caCertificates};
  struct Case {
    Settings settings;
    HttpsRequest clockCall, searchCall;
  };
  const Case cases[] = {
      {browse, browseRequest("POST", browse.oauthEndpoint, tokenHeaderLines("app", "cert"), tokenRequestBody()),
       browseRequest("GET", browseSearchUrl(browse.browseEndpoint, search, "EBAY_DE", ebayTime, "DE"),
                     searchHeaderLines("app-token", "EBAY_DE"), "")},
      {trading, tradingRequest(account, "GeteBayOfficialTime", officialTimeRequest("user-token")),
       tradingRequest(account, "GetSearchResults", searchRequest(search, "user-token", "GB", ebayTime))},
  };
  for (const Case& one : cases) {
    std::vector<HttpsRequest> requests;
    QTemporaryDir folder;
    const QString callsFile = folder.filePath("ebay-calls.json");
    std::chrono::nanoseconds machine = std::chrono::seconds(10);
    const auto api = chooseEbayApi(
        one.settings, {}, callsFile, [&] { return machine; },
        [&](const HttpsRequest& request, const TransportOptions&) {
          requests.push_back(request);
          return answer(request);
        });
    EXPECT_EQ(api->ebayTimeNow(), std::nullopt) << one.settings.api << ": eBay has told no time yet";
    const EbayOutcome time = api->officialTime();
    EXPECT_EQ(time.failure, EbayFailure::None) << one.settings.api;
    ASSERT_TRUE(api->ebayTimeNow()) << one.settings.api;
    EXPECT_NEAR(*api->ebayTimeNow(), ebayTime - 4 / 24.0, oneMillisecond / 2)
        << one.settings.api << ": the time shift";
    // eBay's clock goes on by this machine's clock it was given.
    machine += std::chrono::minutes(90);
    EXPECT_NEAR(*api->ebayTimeNow(), ebayTime - 4 / 24.0 + 1.5 / 24, oneMillisecond / 2) << one.settings.api;
    const EbayOutcome found = api->search(search, ebayTime);
    EXPECT_EQ(found.failure, EbayFailure::None) << one.settings.api;
    ASSERT_EQ(found.items.size(), 1u) << one.settings.api;
    EXPECT_EQ(found.items[0].currentPrice, "3")
        << one.settings.api << ": the prices read in the account's currency";
    ASSERT_EQ(requests.size(), 2u) << one.settings.api;
    expectSame(requests[0], one.clockCall, one.settings.api + ", the clock");
    expectSame(requests[1], one.searchCall, one.settings.api + ", a search");
    // Only the Browse API is held to a daily budget: eBay's count, the user's own budget and the kept count.
    api->askLimits();
    const auto today = api->callsToday();
    EXPECT_EQ(today.has_value(), one.settings.browse()) << one.settings.api;
    EXPECT_EQ(QFile::exists(callsFile), one.settings.browse()) << one.settings.api;
    if (!one.settings.browse()) {
      EXPECT_EQ(requests.size(), 2u) << "the Trading API has no limits to ask for";
      continue;
    }
    ASSERT_EQ(requests.size(), 3u);
    expectSame(requests[2],
               browseRequest("GET", rateLimitsUrl(browse.rateLimitsEndpoint),
                             {"Authorization:Bearer app-token", "Accept:application/json"}, ""),
               "eBay's limits");
    EXPECT_EQ(today->searchBudget, 2000);
    EXPECT_EQ(today->searchesLeft, 9000);
    EXPECT_EQ(today->searches, 1);
  }
}

// The desktop's language reaches the Browse API's search: eBay's texts come in it where the marketplace has two.
TEST(ChooseEbayApi, TheSearchAsksForTheDesktopsLanguageWhereTheMarketplaceHasTwo) {
  struct Case {
    const char* marketplace;
    QLocale desktop;
    const char* asked;
  };
  const Case cases[] = {
      {"EBAY_BE", QLocale(QLocale::French, QLocale::Belgium), "fr-BE"},
      {"EBAY_BE", QLocale(QLocale::Dutch, QLocale::Belgium), "nl-BE"},
      {"EBAY_BE", QLocale(QLocale::German, QLocale::Belgium), "nl-BE"},
      {"EBAY_CA", QLocale(QLocale::French, QLocale::Canada), "fr-CA"},
      {"EBAY_CA", QLocale(QLocale::French, QLocale::France), "fr-CA"},
      {"EBAY_CA", QLocale(QLocale::English, QLocale::Canada), "en-CA"},
      {"EBAY_DE", QLocale(QLocale::French, QLocale::France), "de-DE"},
      {"EBAY_US", QLocale::c(), "en-US"},
  };
  Search search;
  search.words = "lens";
  for (const Case& c : cases) {
    Settings s = settings("browse");
    s.marketplace = c.marketplace;
    std::vector<HttpsRequest> requests;
    const auto api = chooseEbayApi(
        s, {}, {}, [] { return std::chrono::nanoseconds(std::chrono::seconds(10)); },
        [&](const HttpsRequest& request, const TransportOptions&) {
          requests.push_back(request);
          return answer(request);
        },
        c.desktop);
    api->search(search, ebayTime);
    ASSERT_EQ(requests.size(), 2u);
    const auto& lines = requests[1].headerLines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Accept-Language:") + c.asked), 1)
        << c.marketplace << " " << c.desktop.name().toStdString();
  }
}
