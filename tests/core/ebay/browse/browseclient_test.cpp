// The Browse API's client against the sandbox: the token asked for, kept, reused and renewed, and every
// failure told apart.
#include "core/ebay/browse/browseclient.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/datetime.h"
#include "support/sandboxfixture.h"

using namespace std::chrono_literals;

namespace {

struct Client {
  LoopbackSandbox loopback;
  std::shared_ptr<std::atomic<long long>> seconds = std::make_shared<std::atomic<long long>>(1000);
  std::atomic<bool> cancel{false};
  BrowseClient client;

  Client()
      : client(loopback.browse(), options(),
               [seconds = seconds] { return std::chrono::nanoseconds(std::chrono::seconds(*seconds)); }) {}
  TransportOptions options() {
    TransportOptions o = LoopbackSandbox::quick();
    o.cancel = &cancel;
    return o;
  }
  std::string url(const std::string& words = "camera") const {
    Search search;
    search.words = words;
    return browseSearchUrl(loopback.sandbox->browseEndpoint(), search, "EBAY_US",
                           *parseEbayTime(ebayTimestamp(loopback.sandbox->now())));
  }
  int calls(const std::string& name) const {
    int n = 0;
    for (const auto& request : loopback.sandbox->requests()) n += callNameOf(request) == name;
    return n;
  }
};

} // namespace

TEST(BrowseClient, TheTokenCallCarriesTheKeysAndGivesEbaysTime) {
  Client c;
  c.loopback.sandbox->setClock(std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 8h + 24min + 52s);
  const BrowseAnswer outcome = c.client.renewToken();
  ASSERT_EQ(outcome.failure, EbayFailure::None) << outcome.logLine;
  EXPECT_EQ(outcome.ebayTime, parseEbayTime("2026-12-17T08:24:52.000Z"));
  const HttpRequest request = c.loopback.sandbox->requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/identity/v1/oauth2/token");
  EXPECT_EQ(request.header("Authorization"),
            "Basic " + QByteArray::fromStdString(c.loopback.account.appId + ":" + c.loopback.account.certId)
                           .toBase64()
                           .toStdString());
  EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.body, "grant_type=client_credentials&scope=https%3A%2F%2Fapi.ebay.com%2Foauth%2Fapi_scope");
  // No Date header, or one that is no date: a token, but no time.
  c.loopback.sandbox->setFault(Fault::MissingTimestamp);
  EXPECT_EQ(c.client.renewToken().ebayTime, std::nullopt);
  c.loopback.sandbox->setFault(Fault::BadTimestamp);
  const BrowseAnswer badDate = c.client.renewToken();
  EXPECT_EQ(badDate.failure, EbayFailure::None);
  EXPECT_EQ(badDate.ebayTime, std::nullopt);
}

TEST(BrowseClient, OneTokenServesEverySearchUntilShortlyBeforeItExpires) {
  Client c;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  EXPECT_EQ(c.calls("token"), 1);
  EXPECT_EQ(c.calls("search"), 3);
  // Every search carries the kept token and the marketplace.
  const auto requests = c.loopback.sandbox->requests();
  EXPECT_EQ(requests[1].header("Authorization"), requests[3].header("Authorization"));
  EXPECT_EQ(requests[1].header("X-EBAY-C-MARKETPLACE-ID"), "EBAY_US");

  *c.seconds += 7200 - 301; // eBay gave two hours; five minutes before their end it is still kept
  ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  EXPECT_EQ(c.calls("token"), 1);
  *c.seconds += 2;
  ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  EXPECT_EQ(c.calls("token"), 2);
  // A synchronisation's token replaces the kept one.
  ASSERT_EQ(c.client.renewToken().failure, EbayFailure::None);
  ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  EXPECT_EQ(c.calls("token"), 3);
}

TEST(BrowseClient, ATokenEbayNoLongerTakesIsRenewedOnce) {
  Client c;
  ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  c.loopback.sandbox->expireTokens();
  const BrowseAnswer renewed = c.client.search(c.url());
  EXPECT_EQ(renewed.failure, EbayFailure::None) << renewed.logLine;
  EXPECT_NE(renewed.body.find("itemSummaries"), std::string::npos);
  EXPECT_EQ(c.calls("token"), 2);
  EXPECT_EQ(c.calls("search"), 3);
  // A search eBay keeps refusing is given up after one renewal.
  c.loopback.sandbox->setFault(Fault::ExpiredToken, "search");
  c.loopback.sandbox->clearRequests();
  const BrowseAnswer refused = c.client.search(c.url());
  EXPECT_EQ(refused.failure, EbayFailure::Other);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(c.calls("token"), 1);
  EXPECT_EQ(c.calls("search"), 2);
}

TEST(BrowseClient, EveryFailureIsToldApartAndNoneHoldsASecret) {
  struct Case {
    Fault fault;
    const char* call;
    EbayFailure expected;
  };
  const Case cases[] = {
      {Fault::RefusedKeys, "token", EbayFailure::KeysRefused},
      {Fault::CallLimit, "search", EbayFailure::CallLimit},
      {Fault::Http500, "search", EbayFailure::Other},
      {Fault::Http503, "token", EbayFailure::Other},
      {Fault::EbayError, "search", EbayFailure::Other},
      {Fault::CloseMidAnswer, "search", EbayFailure::Other},
      {Fault::Garbage, "token", EbayFailure::Other},
      {Fault::Refuse, "", EbayFailure::Other},
  };
  for (const auto& one : cases) {
    Client c;
    c.loopback.sandbox->setFault(one.fault, one.call);
    const BrowseAnswer outcome = c.client.search(c.url());
    EXPECT_EQ(outcome.failure, one.expected) << one.call << " " << static_cast<int>(one.fault);
    EXPECT_FALSE(outcome.logLine.empty());
    for (const std::string& secret : {c.loopback.account.certId, c.loopback.account.appId})
      EXPECT_EQ(outcome.logLine.find(secret), std::string::npos) << outcome.logLine;
  }
  // Keys eBay does not know are refused at the token call.
  LoopbackSandbox loopback;
  BrowseAccount wrong = loopback.browse();
  wrong.certId = "PRD-not-the-secret";
  EXPECT_EQ(BrowseClient(wrong, LoopbackSandbox::quick()).renewToken().failure, EbayFailure::KeysRefused);
  // The close cuts a hanging call short.
  Client c;
  c.loopback.sandbox->setFault(Fault::Hang);
  std::thread closer([&] {
    std::this_thread::sleep_for(200ms);
    c.cancel = true;
  });
  EXPECT_EQ(c.client.search(c.url()).failure, EbayFailure::Cancelled);
  closer.join();
}

// eBay's refusals, shaped as its contract and the OAuth standard say, each read into its kind and eBay's words.
TEST(BrowseClient, EbaysRefusalsAreReadFromTheirAnswers) {
  struct Case {
    const char* call; // the call that is refused; the other one succeeds
    long status;
    std::string body;
    EbayFailure expected;
    std::string refusal;
    const char* logged; // part of the log line
  };
  const std::string token =
      R"({"access_token":"v^1.1#t","expires_in":7200,"token_type":"Application Access Token"})";
  const auto errors = [](long id, const std::string& message) {
    return R"({"errors":[{"errorId":)" + std::to_string(id) +
           R"(,"domain":"API_BROWSE","category":"REQUEST","message":")" + message + R"(","longMessage":"long"}]})";
  };
  const Case cases[] = {
      {"token", 401, R"({"error":"invalid_client","error_description":"client authentication failed"})",
       EbayFailure::KeysRefused, "", "invalid_client"},
      {"token", 400, R"({"error":"invalid_client","error_description":"client authentication failed"})",
       EbayFailure::KeysRefused, "", "invalid_client"},
      {"token", 400, R"({"error":"invalid_scope","error_description":"The requested scope is invalid"})",
       EbayFailure::RequestFault, "", "invalid_scope"},
      {"token", 400, R"({"error":"unsupported_grant_type","error_description":"grant type not supported"})",
       EbayFailure::RequestFault, "", "unsupported_grant_type"},
      {"token", 429, "", EbayFailure::CallLimit, "", "HTTP status 429"},
      {"search", 403, errors(1100, "Access denied"), EbayFailure::AccessRefused, "",
       "eBay error 1100: Access denied"},
      {"search", 400, errors(12516, "The keyword is too short."), EbayFailure::WordsRefused, "",
       "eBay error 12516"},
      {"search", 400, errors(12023, "Too large."), EbayFailure::WordsRefused, "", "eBay error 12023"},
      {"search", 400, errors(12006, "The 'limit' value should be between 1 and 200 (inclusive)."),
       EbayFailure::Refused, "The 'limit' value should be between 1 and 200 (inclusive).", "eBay error 12006"},
      {"search", 409, errors(12019, "<b>EBAY_XX</b> is not supported."), EbayFailure::Refused,
       "<b>EBAY_XX</b> is not supported.", "eBay error 12019"},
      {"search", 500, errors(12000, "internal"), EbayFailure::Other, "", "eBay error 12000"},
      {"search", 429, errors(2001, "The request limit has been reached"), EbayFailure::CallLimit, "", "2001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.status) + " " + c.body);
    const auto answer = [&](const HttpsRequest& request, const TransportOptions&) {
      TransportResult result;
      const bool refused = request.url.find(c.call) != std::string::npos;
      result.status = refused ? c.status : 200;
      result.ok = !refused;
      result.failure = refused ? CallFailure::HttpStatus : CallFailure::None;
      result.error = refused ? "HTTP status " + std::to_string(c.status) : "";
      result.body = refused ? c.body : (request.url.find("token") != std::string::npos ? token : "{}");
      return result;
    };
    BrowseClient client({"https://ebay.test/token", "https://ebay.test/search", "https://ebay.test/limits",
                         "EBAY_US", "app", "cert", ""},
                        {}, sinceBoot, answer);
    const BrowseAnswer outcome = client.search("https://ebay.test/search?q=x");
    EXPECT_EQ(outcome.failure, c.expected);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.tokenCall, std::string(c.call) == "token");
    EXPECT_NE(outcome.logLine.find(c.logged), std::string::npos) << outcome.logLine;
  }
  // A search eBay answered after dropping what it does not take carries eBay's warnings.
  BrowseClient client({"https://ebay.test/token", "https://ebay.test/search", "https://ebay.test/limits",
                       "EBAY_US", "app", "cert", ""},
                      {}, sinceBoot, [&](const HttpsRequest& request, const TransportOptions&) {
                        TransportResult result;
                        result.ok = true;
                        result.status = 200;
                        result.body =
                            request.url.find("token") != std::string::npos
                                ? token
                                : R"({"warnings":[{"errorId":12008,"message":"The 'sort' value is invalid."}]})";
                        return result;
                      });
  const BrowseAnswer widened = client.search("https://ebay.test/search?q=x");
  EXPECT_EQ(widened.failure, EbayFailure::None);
  ASSERT_EQ(widened.warnings.size(), 1u);
  EXPECT_EQ(widened.warnings[0].errorId, 12008);
}

// eBay allows an application few tokens a day: the clock's resync asks for one only when none is kept or it is
// about to expire, and reads eBay's time from the search answers too. Every call is counted in eBay's day.
TEST(BrowseClient, TheClockAsksForATokenOnlyWhenItMustAndEveryCallIsCounted) {
  auto seconds = std::make_shared<std::atomic<long long>>(1000);
  std::vector<std::string> calls;
  std::string searchDate = "Thu, 17 Dec 2026 09:00:00 GMT";
  const auto answer = [&](const HttpsRequest& request, const TransportOptions&) {
    TransportResult result;
    result.ok = true;
    result.status = 200;
    const bool token = request.url.find("token") != std::string::npos;
    calls.push_back(token ? "token" : "search");
    result.date = token ? "Thu, 17 Dec 2026 08:00:00 GMT" : searchDate;
    result.body = token ? R"({"access_token":"v^1.1#t","expires_in":7200})" : "{}";
    return result;
  };
  BrowseClient client(
      {"https://ebay.test/token", "https://ebay.test/search", "https://ebay.test/limits", "EBAY_US", "app", "cert",
       ""},
      {}, [seconds] { return std::chrono::nanoseconds(std::chrono::seconds(*seconds)); }, answer);
  EXPECT_EQ(client.callsToday().tokens, 0);
  // The first: a token, and its time.
  BrowseAnswer clock = client.clockTime();
  EXPECT_EQ(clock.failure, EbayFailure::None);
  EXPECT_EQ(clock.ebayTime, parseEbayTime("2026-12-17T08:00:00.000Z"));
  EXPECT_EQ(calls, std::vector<std::string>{"token"});
  // Ten minutes on: the kept token serves, and the time goes on from the latest answer.
  *seconds += 600;
  clock = client.clockTime();
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_TRUE(clock.ebayTime);
  EXPECT_NEAR(*clock.ebayTime, *parseEbayTime("2026-12-17T08:10:00.000Z"), oneMillisecond);
  // A search's Date header is eBay's time as well.
  const BrowseAnswer searched = client.search("https://ebay.test/search?q=x");
  EXPECT_EQ(searched.ebayTime, parseEbayTime("2026-12-17T09:00:00.000Z"));
  *seconds += 60;
  EXPECT_NEAR(*client.clockTime().ebayTime, *parseEbayTime("2026-12-17T09:01:00.000Z"), oneMillisecond);
  EXPECT_EQ(calls.size(), 2u);
  // A token about to expire is renewed at the resync.
  *seconds += 7200 - 300 - 600 - 60;
  client.clockTime();
  EXPECT_EQ(calls, (std::vector<std::string>{"token", "search", "token"}));
  EXPECT_EQ(client.callsToday().tokens, 2);
  EXPECT_EQ(client.callsToday().searches, 1);
  // A search answered after eBay's midnight (08:00 GMT in December) starts a new day's count.
  searchDate = "Fri, 18 Dec 2026 08:00:01 GMT";
  client.search("https://ebay.test/search?q=x");
  EXPECT_EQ(client.callsToday().tokens, 0);
  EXPECT_EQ(client.callsToday().searches, 1);
}

// eBay's own count of the day's searches, from the sandbox's getRateLimits: asked with the kept token once on each
// of eBay's days, and going down with each search made since.
TEST(BrowseClient, EbaysCountOfTheDaysSearchesGoesDownWithEachSearch) {
  Client c;
  c.loopback.sandbox->setSearchLimit(10000, 9000);
  EXPECT_FALSE(c.client.askSearchRate()) << "asked before eBay's clock told which day it is";
  ASSERT_EQ(c.client.clockTime().failure, EbayFailure::None);
  const auto asked = c.client.askSearchRate();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->failure, EbayFailure::None) << asked->logLine;
  EXPECT_EQ(c.calls("token"), 1);
  EXPECT_EQ(c.calls("limits"), 1);
  const double now = *parseEbayTime(ebayTimestamp(c.loopback.sandbox->now()));
  CallsToday today = c.client.callsToday();
  EXPECT_EQ(today.searchBudget, 10000);
  EXPECT_EQ(today.searchesLeft, 9000);
  EXPECT_EQ(formatEbayTime(today.resetAt), formatEbayTime(ebayDayEnd(now)));
  for (int i = 0; i < 2; ++i) ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  today = c.client.callsToday();
  EXPECT_EQ(today.searchesLeft, 8998);
  EXPECT_EQ(today.searches, 2);
  EXPECT_EQ(today.tokens, 1) << "the question for the limits counts apart";
  EXPECT_FALSE(c.client.askSearchRate());
  EXPECT_EQ(c.calls("limits"), 1);
}

// eBay says the keyset's budget is spent with 429 and errorId 2001 ("Too many requests", domain ACCESS): no search
// is left until eBay's count starts again, at eBay's reset or, untold, at the end of eBay's day.
TEST(BrowseClient, EbaysTooManyRequestsLeavesNoSearchUntilEbaysCountStartsAgain) {
  Client c;
  c.loopback.sandbox->setSearchLimit(2, 1);
  ASSERT_EQ(c.client.search(c.url()).failure, EbayFailure::None);
  EXPECT_EQ(c.client.callsToday().searchesLeft, std::nullopt) << "eBay has not told";
  const BrowseAnswer refused = c.client.search(c.url());
  EXPECT_EQ(refused.failure, EbayFailure::CallLimit);
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.logLine.find("eBay error 2001"), std::string::npos) << refused.logLine;
  const double now = *parseEbayTime(ebayTimestamp(c.loopback.sandbox->now()));
  CallsToday today = c.client.callsToday();
  EXPECT_EQ(today.searchesLeft, 0);
  EXPECT_TRUE(today.spent());
  EXPECT_EQ(formatEbayTime(today.resetAt), formatEbayTime(ebayDayEnd(now)));

  // Another 429 (a burst, not the day's budget) is eBay's call limit too, but leaves eBay's count untold.
  auto seconds = std::make_shared<std::atomic<long long>>(0);
  std::string errorId = "2001";
  BrowseClient mocked(
      {"https://ebay.test/token", "https://ebay.test/search", "https://ebay.test/limits", "EBAY_US", "app", "cert",
       ""},
      {}, [seconds] { return std::chrono::nanoseconds(std::chrono::seconds(*seconds)); },
      [&](const HttpsRequest& request, const TransportOptions&) {
        const bool token = request.url.find("token") != std::string::npos;
        TransportResult result;
        result.date = "Thu, 17 Dec 2026 09:00:00 GMT";
        result.status = token ? 200 : 429;
        result.ok = token;
        result.failure = token ? CallFailure::None : CallFailure::HttpStatus;
        result.body = token ? R"({"access_token":"v^1.1#t","expires_in":7200})"
                            : R"({"errors":[{"errorId":)" + errorId +
                                  R"(,"domain":"ACCESS","category":"REQUEST",)"
                                  R"("message":"Too many requests"}]})";
        return result;
      });
  errorId = "2002";
  EXPECT_EQ(mocked.search("https://ebay.test/search?q=x").failure, EbayFailure::CallLimit);
  EXPECT_EQ(mocked.callsToday().searchesLeft, std::nullopt);
  errorId = "2001";
  EXPECT_EQ(mocked.search("https://ebay.test/search?q=x").failure, EbayFailure::CallLimit);
  EXPECT_EQ(mocked.callsToday().searchesLeft, 0);
  EXPECT_EQ(formatEbayTime(mocked.callsToday().resetAt), "2026-12-18T08:00:00.000Z");
  // Once eBay's day is over, its count starts again: the program's own count of the new day rules.
  *seconds += 23 * 3600;
  EXPECT_EQ(mocked.callsToday().searchesLeft, std::nullopt);
  EXPECT_FALSE(mocked.callsToday().spent());
}

// eBay allows a keyset 1,000 application tokens a day. The day's count, kept across restarts with the searches',
// stops the asking at the limit: eBay's clock goes on from its latest answer, and what needs a new token fails
// without a call until eBay's next day.
TEST(BrowseClient, NoTokenIsAskedForOnceEbaysDailyBudgetOfTokensIsSpent) {
  auto seconds = std::make_shared<std::atomic<long long>>(0);
  std::vector<std::string> calls;
  std::string date = "Thu, 17 Dec 2026 09:00:00 GMT";
  const auto answer = [&](const HttpsRequest& request, const TransportOptions&) {
    const bool token = request.url.find("token") != std::string::npos;
    calls.push_back(token ? "token" : "search");
    TransportResult result;
    result.ok = true;
    result.status = 200;
    result.date = date;
    result.body = token ? R"({"access_token":"v^1.1#t","expires_in":7200})" : "{}";
    return result;
  };
  const double morning = *parseEbayTime("2026-12-17T09:00:00.000Z");
  // A run before this one asked for 999 of the day's tokens.
  BrowseClient client(
      {"https://ebay.test/token", "https://ebay.test/search", "https://ebay.test/limits", "EBAY_US", "app", "cert",
       ""},
      {}, [seconds] { return std::chrono::nanoseconds(std::chrono::seconds(*seconds)); }, answer,
      CallTally({ebayDayNumber(morning), 999, 0}));
  // Until eBay's clock tells which day it is, the kept count may be another day's: the token is asked for.
  ASSERT_EQ(client.clockTime().failure, EbayFailure::None);
  EXPECT_EQ(client.callsToday().tokens, 1000);
  // The token expires: eBay's clock goes on without a new one.
  *seconds += 7200;
  const BrowseAnswer clock = client.clockTime();
  EXPECT_EQ(clock.failure, EbayFailure::None);
  ASSERT_TRUE(clock.ebayTime);
  EXPECT_NEAR(*clock.ebayTime, morning + 2.0 / 24, oneMillisecond);
  const BrowseAnswer search = client.search("https://ebay.test/search?q=x");
  EXPECT_EQ(search.failure, EbayFailure::TokensSpent);
  EXPECT_TRUE(search.tokenCall);
  EXPECT_NE(search.logLine.find("1,000 application tokens"), std::string::npos) << search.logLine;
  EXPECT_EQ(calls, std::vector<std::string>{"token"});
  EXPECT_EQ(client.callsToday().tokens, 1000);
  // eBay's next day (08:00 GMT in December) allows tokens again.
  *seconds += 21 * 3600;
  date = "Fri, 18 Dec 2026 08:00:00 GMT";
  EXPECT_EQ(client.search("https://ebay.test/search?q=x").failure, EbayFailure::None);
  EXPECT_EQ(calls, (std::vector<std::string>{"token", "token", "search"}));
  EXPECT_EQ(client.callsToday().tokens, 1);
}
