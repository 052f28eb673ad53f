// The sandbox answers and refuses as eBay's Browse API does.
#include "sandbox/browseapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <set>

#include "ebay/browserequest.h"
#include "ebay/datetime.h"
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
  // eBay takes a search without the marketplace header as one on its US site.
  EXPECT_TRUE(browse.search(query, {"Authorization:Bearer " + token}).ok);
  const std::tuple<const char*, std::string, std::vector<std::string>, long, const char*> refused[] = {
      {"no token", query, {"X-EBAY-C-MARKETPLACE-ID:EBAY_US"}, 401, "1001"},
      {"a made-up token", query, searchHeaderLines("v^1.1#i^1#madeup", "EBAY_US"), 401, "1001"},
      {"the keys in place of a token",
       query,
       {tokenHeaderLines(browse.loopback.account.appId, browse.loopback.account.certId)[1]},
       401,
       "1001"},
      {"an unknown marketplace", query, searchHeaderLines(token, "EBAY_XX"), 400, "13002"},
      {"no words", "limit=5", searchHeaderLines(token, "EBAY_US"), 400, "12001"},
      {"a limit of 0", "q=camera&limit=0", searchHeaderLines(token, "EBAY_US"), 400, "12002"},
      {"a limit of 201", "q=camera&limit=201", searchHeaderLines(token, "EBAY_US"), 400, "12002"},
      {"a broken range", "q=camera&filter=itemEndDate%3A%5B2026..%5D", searchHeaderLines(token, "EBAY_US"), 400,
       "12003"},
      {"an unknown buying option", "q=camera&filter=buyingOptions%3A%7BSWAP%7D",
       searchHeaderLines(token, "EBAY_US"), 400, "12003"},
      {"an unknown order", "q=camera&sort=cheapest", searchHeaderLines(token, "EBAY_US"), 400, "12004"},
  };
  for (const auto& [name, q, lines, status, error] : refused) {
    const TransportResult result = browse.search(q, lines);
    EXPECT_FALSE(result.ok) << name;
    EXPECT_EQ(result.status, status) << name;
    EXPECT_EQ(errorIdOf(result), error) << name;
  }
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
  const double ebayNow = *parseebaytime(ebayTimestamp(now));
  const auto read = [](const QJsonObject& item, const char* key) {
    return readEbayTimestamp(item.value(key).toString().toStdString());
  };
  for (int listingType : {0, 1, 2}) {
    SearchChoices choices;
    choices.words = "Camera";
    choices.listingType = listingType;
    choices.endingWindow = 1;
    const std::string url =
        browseSearchUrl(browse.loopback.sandbox->browseEndpoint(), choices, "EBAY_GB", ebayNow);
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
        const auto start = read(item, "itemCreationDate");
        ASSERT_TRUE(start);
        EXPECT_GE(*start, now - 24h);
        if (listingType == 1) EXPECT_TRUE(!previous || *previous >= *start) << "newest first";
        if (listingType == 2) EXPECT_EQ(item.value("seller").toObject().value("username"), "sandbox_store");
        previous = start;
      }
    }
  }
  EXPECT_EQ(browse.items("q=camera&limit=3").value("itemSummaries").toArray().size(), 3);
  // A filter the marketplace does not know is ignored, with a warning, as eBay does.
  const QJsonObject us = browse.items("q=camera&limit=200&filter=sellerAccountTypes%3A%7BBUSINESS%7D");
  EXPECT_EQ(us.value("warnings").toArray().at(0).toObject().value("errorId").toInt(), 12014);
  EXPECT_TRUE(std::any_of(us.value("itemSummaries").toArray().begin(), us.value("itemSummaries").toArray().end(),
                          [](const QJsonValue& item) {
                            return item.toObject().value("seller").toObject().value("username") != "sandbox_store";
                          }));
  // Words that match nothing: no itemSummaries at all.
  const QJsonObject none = browse.items("q=zzzqqq");
  EXPECT_EQ(none.value("total").toInt(), 0);
  EXPECT_FALSE(none.contains("itemSummaries"));
}

TEST(BrowseSandbox, AnswersInTheShapeOfARealAnswer) {
  Browse browse;
  const QJsonObject recorded =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(fixture("BrowseItemSummarySearch_iphone_100_production_2023.json")))
          .object();
  ASSERT_FALSE(recorded.isEmpty());
  const QJsonObject answer = browse.items("q=e&limit=200");
  for (const char* key : {"href", "total", "limit", "offset", "next", "itemSummaries"})
    EXPECT_TRUE(answer.contains(key)) << key;
  // Every field the sandbox writes is one a real answer has, or one of eBay's documented auction fields.
  const std::set<QString> auctionFields = {"currentBidPrice", "bidCount", "itemEndDate"};
  const std::set<QString> real = keysOf(recorded.value("itemSummaries").toArray());
  const QJsonArray items = answer.value("itemSummaries").toArray();
  for (const QString& key : keysOf(items))
    EXPECT_TRUE(real.count(key) || auctionFields.count(key)) << key.toStdString();
  const QJsonObject first = recorded.value("itemSummaries").toArray().at(0).toObject();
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
    EXPECT_EQ(item.value("seller").toObject().keys(), first.value("seller").toObject().keys());
  }
  for (const char* currency : {"USD", "EUR", "GBP"}) EXPECT_TRUE(currencies.count(currency)) << currency;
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
