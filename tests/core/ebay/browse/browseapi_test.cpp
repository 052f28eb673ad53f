// The Browse API as the way to eBay, its calls answered by the test: how the token's and the search's results
// become the outcome. (The client's token keeping is the suite BrowseClient, against the sandbox.)
#include "core/ebay/browse/browseapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/ebay/datetime.h"
#include "core/ebay/ebaylog.h"
#include "support/fakecalls.h"
#include "support/loglines.h"

namespace {

const char* const dated = "Thu, 17 Dec 2026 09:00:00 GMT";
const double datedTime = *parseEbayTime("2026-12-17T09:00:00.000Z");

// eBay's answers carry a Date unless the test says otherwise.
TransportResult answeredOn(const std::string& body, const std::string& date = dated) {
  return answered(body, date);
}

const std::string twoItems =
    R"({"total": 2, "itemSummaries": [)"
    R"({"itemId": "v1|110|0", "title": "A", "buyingOptions": ["FIXED_PRICE"], "price": {"value": "3.00"}},)"
    R"({"itemId": "v1|111|0", "title": "B", "buyingOptions": ["FIXED_PRICE"], "price": {"value": "4.00"}}]})";

// getRateLimits' answer for the Browse API's searches, as eBay's reference shows it.
std::string rateAnswer(int limit, int remaining, const char* reset) {
  return R"({"rateLimits": [{"apiContext": "buy", "apiName": "Browse", "apiVersion": "v1", "resources": [)"
         R"({"name": "buy.browse", "rates": [{"count": )" +
         std::to_string(limit - remaining) + R"(, "limit": )" + std::to_string(limit) + R"(, "remaining": )" +
         std::to_string(remaining) + R"(, "reset": ")" + reset + R"(", "timeWindow": 86400}]}]}]})";
}

// eBay answering the token call (a POST) with one result, every search (a GET) with another and the question
// for its limits with a third.
struct Browse {
  TransportResult token = answeredOn(R"({"access_token": "v^1.1#i^1", "expires_in": 7200})");
  TransportResult search = answeredOn(twoItems);
  TransportResult limits = answeredOn(rateAnswer(5000, 5000, "2026-12-18T08:00:00.000Z"));
  std::vector<HttpsRequest> requests;
  BrowseApi api;

  explicit Browse(unsigned timeShiftHours, std::optional<int> dailySearches = std::nullopt)
      : api(
            {{"https://api.test/identity/v1/oauth2/token", "https://api.test/buy/browse/v1/item_summary/search",
              "https://api.test/developer/analytics/v1_beta/rate_limit/", "EBAY_US", "app", "cert", ""},
             "",
             timeShiftHours,
             dailySearches,
             CallTally()},
            {}, [] { return std::chrono::nanoseconds(0); },
            [this](const HttpsRequest& request, const TransportOptions&) {
              requests.push_back(request);
              if (request.method == "POST") return token;
              return request.url.find("rate_limit") != std::string::npos ? limits : search;
            }) {}
};

std::string numbersOf(const EbayOutcome& outcome) {
  std::string numbers;
  for (const EbayItem& item : outcome.items) numbers += item.itemId + " ";
  return numbers;
}

} // namespace

TEST(BrowseApi, OfficialTimeIsTheTokenAnswersDateLessTheShiftAndNoDateIsAFailure) {
  struct Case {
    const char* what;
    TransportResult token;
    unsigned shift;
    EbayFailure failure;
    std::optional<double> time;
    bool clockLost;
  };
  const Case cases[] = {
      {"the answer's Date", answeredOn(R"({"access_token": "t", "expires_in": 7200})"), 0, EbayFailure::None,
       datedTime, false},
      {"less the time shift", answeredOn(R"({"access_token": "t", "expires_in": 7200})"), 5, EbayFailure::None,
       datedTime - 5 / 24.0, false},
      {"no Date", answeredOn(R"({"access_token": "t", "expires_in": 7200})", ""), 0, EbayFailure::Other,
       std::nullopt, false},
      {"a Date that is no date", answeredOn(R"({"access_token": "t", "expires_in": 7200})", "soon"), 0,
       EbayFailure::Other, std::nullopt, false},
      {"cut short by the close", failed(CallFailure::Cancelled), 0, EbayFailure::Cancelled, std::nullopt, false},
      {"keys eBay refuses", failed(CallFailure::HttpStatus, 401, R"({"error": "invalid_client"})"), 0,
       EbayFailure::KeysRefused, std::nullopt, true},
      {"a request the token service finds faulty", failed(CallFailure::HttpStatus, 400, R"({"error": "x"})"), 0,
       EbayFailure::RequestFault, std::nullopt, true},
      {"a token request refused in eBay's words", failed(CallFailure::HttpStatus, 404, R"({"error": "gone"})"), 0,
       EbayFailure::TokenRefused, std::nullopt, false},
  };
  for (const Case& one : cases) {
    Browse browse(one.shift);
    browse.token = one.token;
    const EbayOutcome outcome = browse.api.officialTime();
    EXPECT_EQ(outcome.failure, one.failure) << one.what;
    EXPECT_EQ(browse.api.ebayTimeNow(), one.time) << one.what;
    EXPECT_EQ(outcome.clockLost, one.clockLost) << one.what;
    if (!outcome.ok()) {
      EXPECT_EQ(outcome.status, one.token.status) << one.what;
    }
    ASSERT_EQ(browse.requests.size(), 1u) << one.what;
    EXPECT_EQ(browse.requests[0].method, "POST") << one.what;
  }
}

TEST(BrowseApi, ASearchGivesTheAnswersItemsOrWhyNot) {
  const std::string refusal =
      R"({"errors": [{"errorId": 12345, "category": "REQUEST", "message": "The filter is not valid."}]})";
  const std::string widened =
      R"({"total": 0, "itemSummaries": [], "warnings": [{"errorId": 12014, "message": "ignored"}]})";
  struct Case {
    const char* what;
    std::string words;
    TransportResult search;
    EbayFailure failure;
    const char* items;          // their numbers, each followed by a blank
    std::optional<double> time; // eBay's clock after the search
    std::string widened;
    std::string refusal;
    std::size_t calls;
    bool inDescription = false;
  };
  // The token's answer is dated at datedTime, the search's half an hour later: every dated answer keeps the clock.
  const char* const later = "Thu, 17 Dec 2026 09:30:00 GMT";
  const double tokenShifted = datedTime - 2 / 24.0, searchShifted = tokenShifted + 0.5 / 24;
  const Case cases[] = {
      {"eBay's items and time", "camera", answeredOn(twoItems, later), EbayFailure::None, "110 111 ",
       searchShifted, "", "", 2},
      {"no Date: the items, and the token's time", "camera", answeredOn(twoItems, ""), EbayFailure::None,
       "110 111 ", tokenShifted, "", "", 2},
      {"a search eBay changed", "camera", answeredOn(widened, later), EbayFailure::None, "", searchShifted,
       "eBay widened the search: this marketplace does not tell business sellers apart", "", 2},
      {"an answer that is no JSON object", "camera", answeredOn("<html>busy</html>", ""), EbayFailure::Other, "",
       tokenShifted, "", "", 2},
      {"cut short by the close", "camera", failed(CallFailure::Cancelled), EbayFailure::Cancelled, "",
       tokenShifted, "", "", 2},
      {"a refusal in eBay's words", "camera", failed(CallFailure::HttpStatus, 400, refusal), EbayFailure::Refused,
       "", tokenShifted, "", "The filter is not valid.", 2},
      {"words eBay would cut are not sent", std::string(101, 'a'), TransportResult(), EbayFailure::WordsTooLong,
       "", std::nullopt, "", "", 0},
      {"nor words with a star", "cam*era", TransportResult(), EbayFailure::WordsWithStar, "", std::nullopt, "", "",
       0},
      {"nor one character to look for in the descriptions", "a", TransportResult(), EbayFailure::WordTooShort, "",
       std::nullopt, "", "", 0, true},
  };
  for (const Case& one : cases) {
    Browse browse(2);
    browse.search = one.search;
    Search search;
    search.words = one.words;
    search.inDescription = one.inDescription;
    const EbayOutcome outcome = browse.api.search(search, datedTime);
    EXPECT_EQ(outcome.failure, one.failure) << one.what;
    EXPECT_EQ(numbersOf(outcome), one.items) << one.what;
    ASSERT_EQ(browse.api.ebayTimeNow().has_value(), one.time.has_value()) << one.what;
    if (one.time) {
      EXPECT_NEAR(*browse.api.ebayTimeNow(), *one.time, oneMillisecond / 2) << one.what;
    }
    EXPECT_EQ(outcome.widened, one.widened) << one.what;
    EXPECT_EQ(outcome.refusal, one.refusal) << one.what;
    EXPECT_FALSE(outcome.clockLost) << one.what;
    if (!outcome.ok()) {
      EXPECT_EQ(outcome.status, one.search.status) << one.what;
    }
    EXPECT_EQ(browse.requests.size(), one.calls) << one.what;
  }
}

// Titles with words to leave out are dropped from as many items as eBay gives in one call, before anything counts
// them; the price range and the condition are eBay's to apply, in the marketplace's currency.
TEST(BrowseApi, WordsToLeaveOutAreLeftOutOfEbaysMostItems) {
  std::string answer = R"({"total": 150, "itemSummaries": [)";
  for (int i = 0; i < 150; ++i)
    answer += std::string(i ? "," : "") + R"({"itemId": "v1|)" + std::to_string(i) + R"(|0", "title": ")" +
              (i % 3 ? "Leica M6" : "Leica M6 CASE") + R"(", "buyingOptions": ["FIXED_PRICE"]})";
  Browse browse(0);
  browse.search = answeredOn(answer + "]}");
  Search search;
  search.words = "leica m6";
  search.refinements = {10000, std::nullopt, Condition::Used, {"case"}};
  const EbayOutcome outcome = browse.api.search(search, datedTime);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.items.size(), 100u);
  EXPECT_TRUE(std::none_of(outcome.items.begin(), outcome.items.end(),
                           [](const EbayItem& item) { return item.title.find("CASE") != std::string::npos; }));
  const std::string& url = browse.requests.back().url;
  EXPECT_NE(url.find("&limit=200&"), std::string::npos) << url;
  EXPECT_NE(url.find("price%3A%5B100.00..%5D%2CpriceCurrency%3AUSD%2Cconditions%3A%7BUSED%7D"), std::string::npos)
      << url;
  EXPECT_EQ(browse.api.priceCurrency(), "USD");
  EXPECT_TRUE(browse.api.takesCondition());
  EXPECT_TRUE(browse.api.wheneverUnbounded());
}

// A title as long as an answer may be, of the character whose normal form is the longest, with a word to leave
// out: it costs the search what a real title does. (Normalised whole, such a title kept the search busy for most
// of an hour.)
TEST(BrowseApi, AHostileTitleIsCutBeforeTheWordsToLeaveOutAreLookedFor) {
  std::string title;
  for (int i = 0; i < 2'790'000; ++i) title += "\xEF\xB7\xBA";
  Browse browse(0);
  browse.search =
      answeredOn(R"({"itemSummaries": [{"itemId": "v1|1|0", "title": ")" + title +
                 R"(", "buyingOptions": ["FIXED_PRICE"]}, {"itemId": "v1|2|0", "title": "Leica case", )"
                 R"("buyingOptions": ["FIXED_PRICE"]}]})");
  Search search;
  search.words = "leica";
  search.refinements.leaveOut = {"case"};
  const EbayOutcome outcome = browse.api.search(search, datedTime);
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(numbersOf(outcome), "1 ");
  EXPECT_EQ(outcome.items[0].title.size(), 3 * longestTitle + 3);
}

// However much eBay's messages hold, each line they make in the log is a line: a few parameters of each message,
// and every line cut. (One warning of thirteen thousand parameters made a line of 8 MB at each search.)
TEST(BrowseApi, EbaysMessagesFillNoLog) {
  std::string parameters;
  for (int i = 0; i < 13300; ++i)
    parameters += std::string(i ? "," : "") + R"({"name": "filter)" + std::to_string(i) + R"(", "value": ")" +
                  std::string(600, 'v') + "\"}";
  const std::string messages =
      R"([{"errorId": 12002, "message": "The filter is not valid.", "parameters": [)" + parameters + "]}]";
  const std::pair<const char*, TransportResult> answers[] = {
      {"a search eBay changed", answeredOn(R"({"itemSummaries": [], "warnings": )" + messages + "}")},
      {"a search eBay refused", failed(CallFailure::HttpStatus, 400, R"({"errors": )" + messages + "}")},
  };
  for (const auto& [what, answer] : answers) {
    Browse browse(0);
    browse.search = answer;
    Search search;
    search.words = "leica";
    LogLines log("trovadex.ebay");
    browse.api.search(search, datedTime);
    ASSERT_EQ(log.lines.size(), 1u) << what;
    const QString& line = log.lines[0].text;
    EXPECT_LE(static_cast<std::size_t>(line.size()), longestLogLine + 1) << what;
    EXPECT_TRUE(line.contains("eBay error 12002: The filter is not valid. [filter0=")) << what;
  }
}

// eBay tells the keyset's own limit of searches, those left and when its count starts again; asked once on each of
// eBay's days, with the same token as the searches, and counted apart from them.
TEST(BrowseApi, EbaysCountOfTheDaysSearchesRulesTheBudget) {
  Browse browse(0);
  browse.limits = answeredOn(rateAnswer(10000, 9000, "2026-12-18T08:00:00.000Z"));
  browse.api.askLimits();
  EXPECT_TRUE(browse.requests.empty()) << "asked before eBay's clock told which day it is";
  ASSERT_TRUE(browse.api.officialTime().ok());
  CallsToday today = *browse.api.callsToday();
  EXPECT_EQ(today.searchBudget, CallTally::searchBudget);
  EXPECT_EQ(today.searchesLeft, std::nullopt);

  browse.api.askLimits();
  ASSERT_EQ(browse.requests.size(), 2u);
  EXPECT_EQ(browse.requests[1].method, "GET");
  EXPECT_EQ(browse.requests[1].url,
            "https://api.test/developer/analytics/v1_beta/rate_limit/?api_context=buy&api_name=browse");
  EXPECT_EQ(browse.requests[1].headerLines[0], "Authorization:Bearer v^1.1#i^1");
  today = *browse.api.callsToday();
  EXPECT_EQ(today.searchBudget, 10000);
  EXPECT_EQ(today.searchesLeft, 9000);
  EXPECT_EQ(today.resetAt, *parseEbayTime("2026-12-18T08:00:00.000Z"));
  EXPECT_EQ(callsTodayText(today),
            "eBay calls today: 0 of 10,000 searches, 1 of 1,000 tokens\n"
            "eBay counts 9,000 searches left for these keys until 08:00 GMT on 18 Dec 2026");

  Search search;
  search.words = "camera";
  ASSERT_TRUE(browse.api.search(search, datedTime).ok());
  today = *browse.api.callsToday();
  EXPECT_EQ(today.searches, 1) << "the question for the limits is no search";
  EXPECT_EQ(today.searchesLeft, 8999);
  browse.api.askLimits();
  EXPECT_EQ(browse.requests.size(), 3u) << "asked twice on one of eBay's days";
}

TEST(BrowseApi, TheUsersOwnBudgetIsOnlyEverLower) {
  for (const auto& [own, budget, yours] : {std::tuple{2000, 2000, true}, {20000, 10000, false}}) {
    Browse browse(0, own);
    browse.limits = answeredOn(rateAnswer(10000, 9000, "2026-12-18T08:00:00.000Z"));
    ASSERT_TRUE(browse.api.officialTime().ok());
    browse.api.askLimits();
    const CallsToday today = *browse.api.callsToday();
    EXPECT_EQ(today.searchBudget, budget) << own;
    EXPECT_EQ(today.yourBudget, yours) << own;
    EXPECT_EQ(today.searchesLeft, 9000) << own;
  }
}

// Where eBay does not tell, the program's own count and eBay's default budget go on; the failure is one line in
// the log, and the question is not repeated before eBay's next day.
TEST(BrowseApi, LimitsEbayDoesNotTellAreLoggedOnceAndTheCountGoesOn) {
  const std::pair<const char*, TransportResult> answers[] = {
      {"HTTP 500", failed(CallFailure::HttpStatus, 500, R"({"errors": [{"errorId": 50000}]})")},
      {"no content", answered("", dated)},
      {"no Browse API in it", answeredOn(R"({"rateLimits": []})")},
      {"no connection", failed(CallFailure::Network)},
  };
  for (const auto& [what, answer] : answers) {
    Browse browse(0);
    browse.limits = answer;
    ASSERT_TRUE(browse.api.officialTime().ok());
    LogLines log("trovadex.ebay");
    browse.api.askLimits();
    browse.api.askLimits();
    ASSERT_EQ(log.lines.size(), 1u) << what;
    EXPECT_EQ(log.lines[0].type, QtWarningMsg) << what;
    EXPECT_TRUE(log.lines[0].text.contains("getRateLimits")) << what << ": " << log.lines[0].text.toStdString();
    EXPECT_EQ(browse.requests.size(), 2u) << what;
    const CallsToday today = *browse.api.callsToday();
    EXPECT_EQ(today.searchBudget, CallTally::searchBudget) << what;
    EXPECT_EQ(today.searchesLeft, std::nullopt) << what;
  }
}

// A reset further than one of eBay's days from now (the end of eBay's day, or 24 hours, whichever is later) is no
// count of eBay's day: the answer is logged and not taken, and the program's own count rules.
TEST(BrowseApi, EbaysCountIsTakenOnlyWithAResetWithinOneOfEbaysDays) {
  // Now is 09:00 GMT on 17 December; eBay's day ends at 08:00 GMT the next day.
  const std::pair<const char*, bool> resets[] = {
      {"2026-12-18T08:00:00.000Z", true}, {"2026-12-18T09:00:00.000Z", true},  {"2026-12-18T09:00:01.000Z", false},
      {"9999-12-31T23:59:59Z", false},    {"2026-12-16T08:59:59.000Z", false},
  };
  for (const auto& [reset, taken] : resets) {
    Browse browse(0);
    browse.limits = answeredOn(rateAnswer(10000, 0, reset));
    ASSERT_TRUE(browse.api.officialTime().ok());
    LogLines log("trovadex.ebay");
    browse.api.askLimits();
    const CallsToday today = *browse.api.callsToday();
    EXPECT_EQ(today.searchBudget, taken ? 10000 : CallTally::searchBudget) << reset;
    EXPECT_EQ(today.spent(), taken) << reset;
    ASSERT_EQ(log.lines.size(), taken ? 0u : 1u) << reset;
    if (!taken) {
      EXPECT_TRUE(log.lines[0].text.contains("getRateLimits")) << log.lines[0].text.toStdString();
    }
  }
}

// eBay's count is of one of its days: on the next, it holds only where eBay tells it again. A failed question, or
// eBay's answer of no figures (204 No Content, a normal answer of getRateLimits, and no failure), leaves the
// program's own count and eBay's default budget.
TEST(BrowseApi, EbaysCountIsForgottenOnTheNextDayUnlessEbayTellsItAgain) {
  TransportResult noContent = answeredOn("");
  noContent.status = 204;
  const std::tuple<const char*, TransportResult, std::size_t> answers[] = {
      {"HTTP 500", failed(CallFailure::HttpStatus, 500), 1},
      {"no connection", failed(CallFailure::Network), 1},
      {"no figures (204)", noContent, 0},
  };
  for (const auto& [what, answer, logged] : answers) {
    Browse browse(0);
    // Until 09:00 GMT on the 18th, an hour into eBay's next day.
    browse.limits = answeredOn(rateAnswer(10000, 0, "2026-12-18T09:00:00.000Z"));
    ASSERT_TRUE(browse.api.officialTime().ok());
    browse.api.askLimits();
    ASSERT_TRUE(browse.api.callsToday()->spent()) << what;
    browse.search = answeredOn(twoItems, "Fri, 18 Dec 2026 08:30:00 GMT");
    Search search;
    search.words = "camera";
    ASSERT_TRUE(browse.api.search(search, datedTime).ok()) << what;
    browse.limits = answer;
    LogLines log("trovadex.ebay");
    browse.api.askLimits();
    EXPECT_EQ(log.lines.size(), logged) << what;
    EXPECT_EQ(browse.requests.size(), 4u) << what << ": asked once on eBay's next day";
    const CallsToday today = *browse.api.callsToday();
    EXPECT_EQ(today.searchBudget, CallTally::searchBudget) << what;
    EXPECT_EQ(today.searchesLeft, std::nullopt) << what;
    EXPECT_FALSE(today.spent()) << what;
  }
}
