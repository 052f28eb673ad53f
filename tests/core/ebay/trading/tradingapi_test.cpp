// The Trading API as the way to eBay, its calls answered by the test: how each call's result becomes the outcome.
#include "core/ebay/trading/tradingapi.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "core/ebay/trading/tradinganswer.h"
#include "support/fakecalls.h"
#include "support/fixture.h"

namespace {

const char* const officialTimeAnswer = "GeteBayOfficialTimeResponse_v467_success_2006-07-05.xml";
const char* const searchAnswer = "GetSearchResultsResponse_v487_sandbox_2006-12-02.xml";

// eBay answering every call with one result, the requests noted.
struct Trading {
  TransportResult result;
  std::vector<HttpsRequest> requests;
  TradingApi api;

  explicit Trading(TransportResult answer, unsigned timeShiftHours = 0)
      : result(std::move(answer)),
        api(
            {{"https://api.test/ws/api.dll", "dev", "app", "cert", "0", ""}, "token", "US", "USD", timeShiftHours},
            {}, [] { return std::chrono::nanoseconds(0); },
            [this](const HttpsRequest& request, const TransportOptions&) {
              requests.push_back(request);
              return result;
            }) {}
};

bool asks(const HttpsRequest& request, const std::string& callName) {
  const auto& lines = request.headerLines;
  return std::find(lines.begin(), lines.end(), "X-EBAY-API-CALL-NAME:" + callName) != lines.end();
}

} // namespace

TEST(TradingApi, OfficialTimeIsEbaysTimestampLessTheShiftAndNoTimestampIsAFailure) {
  const double stamped = *parseEbayTime("2006-07-05T14:23:03.399Z");
  struct Case {
    const char* what;
    TransportResult result;
    unsigned shift;
    EbayFailure failure;
    std::optional<double> time;
    long failedStatus; // the status a failure tells
  };
  const Case cases[] = {
      {"eBay's timestamp", answered(fixture(officialTimeAnswer)), 0, EbayFailure::None, stamped, 0},
      {"less the time shift", answered(fixture(officialTimeAnswer)), 3, EbayFailure::None, stamped - 3 / 24.0, 0},
      {"no timestamp", answered("<GeteBayOfficialTimeResponse><Ack>Success</Ack></GeteBayOfficialTimeResponse>"),
       0, EbayFailure::Other, std::nullopt, 0},
      {"a timestamp that is no time", answered("<Timestamp>soon</Timestamp>"), 0, EbayFailure::Other, std::nullopt,
       0},
      {"cut short by the close", failed(CallFailure::Cancelled), 0, EbayFailure::Cancelled, std::nullopt, 0},
      {"eBay's fault", failed(CallFailure::HttpStatus, 503), 0, EbayFailure::Other, std::nullopt, 503},
      {"no connection", failed(CallFailure::Network), 0, EbayFailure::Other, std::nullopt, 0},
  };
  for (const Case& one : cases) {
    Trading trading(one.result, one.shift);
    const EbayOutcome outcome = trading.api.officialTime();
    EXPECT_EQ(outcome.failure, one.failure) << one.what;
    // The clock is eBay's time as the answer told it, and none where it told none.
    const std::optional<double> clock = trading.api.ebayTimeNow();
    ASSERT_EQ(clock.has_value(), one.time.has_value()) << one.what;
    if (one.time) {
      EXPECT_NEAR(*clock, *one.time, oneMillisecond / 2) << one.what;
    }
    if (!outcome.ok()) {
      EXPECT_EQ(outcome.status, one.failedStatus) << one.what;
    }
    EXPECT_FALSE(outcome.clockLost) << one.what;
    ASSERT_EQ(trading.requests.size(), 1u) << one.what;
    EXPECT_TRUE(asks(trading.requests[0], "GeteBayOfficialTime")) << one.what;
  }
}

TEST(TradingApi, ASearchGivesTheAnswersItemsAndAFailedOneNone) {
  std::vector<EbayItem> recorded;
  cutAnswer(fixture(searchAnswer), "USD", recorded);
  ASSERT_EQ(recorded.size(), 7u);
  struct Case {
    const char* what;
    TransportResult result;
    EbayFailure failure;
    std::vector<EbayItem> items;
  };
  const Case cases[] = {
      {"eBay's items, in its order", answered(fixture(searchAnswer)), EbayFailure::None, recorded},
      {"cut short by the close", failed(CallFailure::Cancelled), EbayFailure::Cancelled, {}},
      // A refusal's body is kept for the log, never cut into items.
      {"eBay's fault", failed(CallFailure::HttpStatus, 500, fixture(searchAnswer)), EbayFailure::Other, {}},
  };
  for (const Case& one : cases) {
    Trading trading(one.result);
    Search search;
    search.words = "ipod";
    const EbayOutcome outcome = trading.api.search(search, *parseEbayTime("2006-12-02T19:05:11.000Z"));
    EXPECT_EQ(outcome.failure, one.failure) << one.what;
    EXPECT_EQ(outcome.items, one.items) << one.what;
    ASSERT_EQ(trading.requests.size(), 1u) << one.what;
    EXPECT_TRUE(asks(trading.requests[0], "GetSearchResults")) << one.what;
    EXPECT_NE(trading.requests[0].body.find("<Query>ipod</Query>"), std::string::npos) << one.what;
  }
}

// eBay's Trading search is asked as it always was; the rows are kept within the price range, the price the grid
// shows (an auction's current bid, a fixed price), and without the titles to leave out.
TEST(TradingApi, ThePriceRangeAndTheWordsToLeaveOutAreAppliedToEbaysItems) {
  std::string plainBody;
  {
    Trading plain(answered(fixture(searchAnswer)));
    Search search;
    search.words = "ipod";
    plain.api.search(search, *parseEbayTime("2006-12-02T19:05:11.000Z"));
    plainBody = plain.requests.at(0).body;
  }
  struct Case {
    const char* what;
    Refinements refinements;
    std::vector<std::string> kept; // the items' current prices
  };
  const Case cases[] = {
      {"no refinement", {}, {"1.0", "1.0", "8.76", "87.62", "8.76", "339.9", "340.0"}},
      {"from 8.76", {876, std::nullopt, Condition::Any, {}}, {"8.76", "87.62", "8.76", "339.9", "340.0"}},
      // The two auctions bid at a dollar offer Buy It Now at fifty: the bid is what counts.
      {"up to 8.76", {std::nullopt, 876, Condition::Any, {}}, {"1.0", "1.0", "8.76", "8.76"}},
      {"up to a dollar", {std::nullopt, 100, Condition::Any, {}}, {"1.0", "1.0"}},
      {"8.77 to 339.90", {877, 33990, Condition::Any, {}}, {"87.62", "339.9"}},
      {"nothing in the range", {34001, std::nullopt, Condition::Any, {}}, {}},
  };
  for (const Case& c : cases) {
    Trading trading(answered(fixture(searchAnswer)));
    Search search;
    search.words = "ipod";
    search.refinements = c.refinements;
    const EbayOutcome outcome = trading.api.search(search, *parseEbayTime("2006-12-02T19:05:11.000Z"));
    ASSERT_TRUE(outcome.ok()) << c.what;
    std::vector<std::string> prices;
    for (const EbayItem& item : outcome.items) prices.push_back(item.currentPrice);
    EXPECT_EQ(prices, c.kept) << c.what;
    EXPECT_EQ(trading.requests.at(0).body, plainBody) << c.what;
  }
  Trading trading(answered(fixture(searchAnswer)));
  Search search;
  search.words = "ipod";
  search.refinements.leaveOut = {"REPLACEMENT", "cybershot"};
  const EbayOutcome outcome = trading.api.search(search, *parseEbayTime("2006-12-02T19:05:11.000Z"));
  std::vector<std::string> titles;
  for (const EbayItem& item : outcome.items) titles.push_back(item.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Sony RM-AV2500 [SONRMAV2500] Remote Control RMAV2500",
                                              "SONY DCR-VX2000, DCR-VX2100 RAPID CHARGER",
                                              "Sony DSCL-1 Compact Digital Camera 3X Zoom, Carl's Lens"}));
}

// Its answer tells no condition: a search that asks for one is refused before any call, never made without it.
TEST(TradingApi, ASearchForAConditionIsRefusedUnsent) {
  for (const Condition condition : {Condition::New, Condition::Used}) {
    Trading trading(answered(fixture(searchAnswer)));
    Search search;
    search.words = "ipod";
    search.refinements.condition = condition;
    const EbayOutcome outcome = trading.api.search(search, *parseEbayTime("2006-12-02T19:05:11.000Z"));
    EXPECT_EQ(outcome.failure, EbayFailure::ConditionUnavailable);
    EXPECT_TRUE(outcome.items.empty());
    EXPECT_TRUE(trading.requests.empty());
  }
  Trading trading(answered(""));
  EXPECT_FALSE(trading.api.takesCondition());
  EXPECT_FALSE(trading.api.wheneverUnbounded());
  EXPECT_EQ(trading.api.priceCurrency(), "USD");
}
