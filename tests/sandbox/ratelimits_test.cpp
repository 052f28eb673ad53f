// The sandbox's count of the day's searches, told as eBay's Developer Analytics API tells it (getRateLimits).
#include "sandbox/ratelimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/browse/ratelimits.h"
#include "core/ebay/datetime.h"
#include "support/sandboxfixture.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

struct Limits {
  LoopbackSandbox loopback;
  std::string token;

  Limits() { renewToken(); }
  // A token of the sandbox's time now.
  void renewToken() {
    const TransportResult answer =
        call("POST", loopback.sandbox->oauthEndpoint(),
             tokenHeaderLines(loopback.account.appId, loopback.account.certId), tokenRequestBody());
    token = readTokenAnswer(answer.body).value_or(ApplicationToken{}).accessToken;
  }
  TransportResult call(const std::string& method, const std::string& url, std::vector<std::string> headerLines,
                       const std::string& body = {}) const {
    HttpsRequest request;
    request.method = method;
    request.url = url;
    request.headerLines = std::move(headerLines);
    request.body = body;
    request.caCertificates = loopback.caCertificates;
    return httpsCall(request, LoopbackSandbox::quick());
  }
  TransportResult ask(const std::string& query = "?api_context=buy&api_name=browse",
                      const std::string& method = "GET") const {
    return call(method, loopback.sandbox->rateLimitsEndpoint() + query, {"Authorization:Bearer " + token});
  }
  TransportResult search() const {
    Search camera;
    camera.words = "camera";
    return call("GET", browseSearchUrl(loopback.sandbox->browseEndpoint(), camera, "EBAY_US", 46000),
                searchHeaderLines(token, "EBAY_US"));
  }
  // The day's rate of the searches, as the program reads it.
  SearchRate rate() const {
    const TransportResult answer = ask();
    EXPECT_TRUE(answer.ok) << answer.error << " " << answer.body;
    return readSearchRate(answer.body).value_or(SearchRate{});
  }
};

QJsonObject bodyOf(const TransportResult& result) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(result.body)).object();
}

SandboxTime at(const char* text) {
  return sys_days{year{1899} / December / 30} +
         round<seconds>(duration<double, std::ratio<86400>>(*parseEbayTime(text)));
}

} // namespace

TEST(SandboxLimits, GetRateLimitsAnswersAsEbaysContractHasIt) {
  Limits limits;
  limits.loopback.sandbox->setClock(at("2026-07-04T12:00:00.000Z"));
  limits.renewToken();
  const TransportResult answer = limits.ask();
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.status, 200);
  const QJsonArray rateLimits = bodyOf(answer).value("rateLimits").toArray();
  ASSERT_EQ(rateLimits.size(), 1);
  const QJsonObject browse = rateLimits[0].toObject();
  EXPECT_EQ(browse.value("apiContext").toString(), "buy");
  EXPECT_EQ(browse.value("apiName").toString(), "Browse");
  EXPECT_EQ(browse.value("apiVersion").toString(), "v1");
  const QJsonObject resource = browse.value("resources").toArray().at(0).toObject();
  EXPECT_EQ(resource.value("name").toString(), "buy.browse");
  const QJsonObject rate = resource.value("rates").toArray().at(0).toObject();
  EXPECT_EQ(rate.keys(), (QStringList{"count", "limit", "remaining", "reset", "timeWindow"}));
  EXPECT_EQ(rate.value("count").toInt(), 0);
  EXPECT_EQ(rate.value("limit").toInt(), 5000);
  EXPECT_EQ(rate.value("remaining").toInt(), 5000);
  // eBay's day ends at midnight Pacific time: 07:00 GMT in July.
  EXPECT_EQ(rate.value("reset").toString(), "2026-07-05T07:00:00.000Z");
  EXPECT_EQ(rate.value("timeWindow").toInt(), 86400);

  // Without a filter the Browse API is all the sandbox counts; a filter for another API finds nothing to tell.
  EXPECT_EQ(bodyOf(limits.ask("")), bodyOf(answer));
  for (const char* other : {"?api_context=sell", "?api_name=inventory", "?api_context=buy&api_name=feed"}) {
    const TransportResult none = limits.ask(other);
    EXPECT_EQ(none.status, 204) << other;
    EXPECT_EQ(none.body, "") << other;
  }
}

TEST(SandboxLimits, TheRefusalsOfAnyEbayCall) {
  Limits limits;
  const auto errorId = [](const TransportResult& result) {
    return bodyOf(result).value("errors").toArray().at(0).toObject().value("errorId").toInt();
  };
  const TransportResult posted = limits.ask("?api_name=browse", "POST");
  EXPECT_EQ(posted.status, 400);
  EXPECT_EQ(errorId(posted), 3002);
  // The same refusals of the Authorization header as the search's.
  const std::pair<std::vector<std::string>, std::pair<long, int>> refusals[] = {
      {{}, {400, 1002}},
      {{"Authorization:Bearer not-a-token"}, {401, 1001}},
      {{"Authorization:Basic " + limits.token}, {400, 1003}}};
  for (const auto& [headers, expected] : refusals) {
    const TransportResult refused =
        limits.call("GET", limits.loopback.sandbox->rateLimitsEndpoint() + "?api_name=browse", headers);
    EXPECT_EQ(refused.status, expected.first);
    EXPECT_EQ(errorId(refused), expected.second);
  }
}

// The sandbox can be told the keys' limit and how many are left; each search takes one, once none is left eBay
// refuses the search (429, errorId 2001), and eBay's next day brings the limit back.
TEST(SandboxLimits, TheSearchesLeftGoDownWithEachSearchUntilEbaysNextDay) {
  Limits limits;
  Sandbox& sandbox = *limits.loopback.sandbox;
  sandbox.setClock(at("2026-12-17T20:00:00.000Z"));
  limits.renewToken();
  sandbox.setSearchLimit(10000, 2);
  EXPECT_EQ(limits.rate().limit, 10000);
  EXPECT_EQ(limits.rate().remaining, 2);
  ASSERT_TRUE(limits.search().ok);
  EXPECT_EQ(limits.rate().remaining, 1);
  EXPECT_EQ(bodyOf(limits.ask()).value("rateLimits")[0]["resources"][0]["rates"][0]["count"].toInt(), 9999);
  ASSERT_TRUE(limits.search().ok);
  EXPECT_EQ(limits.rate().remaining, 0);
  const TransportResult refused = limits.search();
  EXPECT_EQ(refused.status, 429);
  const QJsonObject error = bodyOf(refused).value("errors").toArray().at(0).toObject();
  EXPECT_EQ(error.value("errorId").toInt(), 2001);
  EXPECT_EQ(error.value("domain").toString(), "ACCESS");
  EXPECT_EQ(error.value("message").toString(), "Too many requests");
  EXPECT_EQ(limits.rate().remaining, 0) << "a refused search takes none";
  EXPECT_EQ(formatEbayTime(limits.rate().reset), "2026-12-18T08:00:00.000Z");

  sandbox.setClock(at("2026-12-18T08:00:00.000Z"));
  limits.renewToken();
  EXPECT_EQ(limits.rate().remaining, 10000);
  EXPECT_EQ(formatEbayTime(limits.rate().reset), "2026-12-19T08:00:00.000Z");
  EXPECT_TRUE(limits.search().ok);
  EXPECT_EQ(limits.rate().remaining, 9999);
}

// eBay counts a keyset's calls: a search without a token, or with one eBay never gave, takes nothing of the day,
// and is told what it lacks however much of the day is left, none included.
TEST(SandboxLimits, OnlySearchesWithAGoodTokenCount) {
  Limits limits;
  Sandbox& sandbox = *limits.loopback.sandbox;
  Search camera;
  camera.words = "camera";
  const std::string url = browseSearchUrl(sandbox.browseEndpoint(), camera, "EBAY_US", 46000);
  const std::pair<std::vector<std::string>, std::pair<long, int>> strangers[] = {
      {{"X-EBAY-C-MARKETPLACE-ID:EBAY_US"}, {400, 1002}},
      {{"Authorization:Bearer not-a-token", "X-EBAY-C-MARKETPLACE-ID:EBAY_US"}, {401, 1001}}};
  const auto strangersAreRefused = [&](const char* when) {
    for (const auto& [headers, expected] : strangers)
      for (int i = 0; i < 3; ++i) {
        const TransportResult refused = limits.call("GET", url, headers);
        EXPECT_EQ(refused.status, expected.first) << when;
        EXPECT_EQ(bodyOf(refused).value("errors")[0]["errorId"].toInt(), expected.second) << when;
      }
  };
  sandbox.setSearchLimit(5000, 2);
  strangersAreRefused("with searches left");
  EXPECT_EQ(limits.rate().remaining, 2);
  ASSERT_TRUE(limits.search().ok);
  EXPECT_EQ(limits.rate().remaining, 1);
  ASSERT_TRUE(limits.search().ok);
  EXPECT_EQ(limits.search().status, 429);
  strangersAreRefused("with none left");
}

TEST(SandboxLimits, EbaysDayEndsAtMidnightPacificTime) {
  const std::pair<const char*, const char*> ends[] = {
      {"2026-12-17T07:59:59.000Z", "2026-12-17T08:00:00.000Z"},
      {"2026-12-17T08:00:00.000Z", "2026-12-18T08:00:00.000Z"},
      {"2026-03-08T07:59:59.000Z", "2026-03-08T08:00:00.000Z"}, // the day daylight saving starts
      {"2026-03-08T08:00:00.000Z", "2026-03-09T07:00:00.000Z"},
      {"2026-11-01T06:59:59.000Z", "2026-11-01T07:00:00.000Z"}, // the day it ends
      {"2026-11-01T07:00:00.000Z", "2026-11-02T08:00:00.000Z"},
  };
  for (const auto& [now, end] : ends) EXPECT_EQ(ebayTimestamp(ebayDayEnds(at(now))), end) << now;
}
