// The Browse API as the way to eBay, its calls answered by the test: how the token's and the search's results
// become the outcome. (The client's token keeping is the suite BrowseClient, against the sandbox.)
#include "core/ebay/browse/browseapi.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/fakecalls.h"

namespace {

const char* const dated = "Thu, 17 Dec 2026 09:00:00 GMT";
const double datedTime = *parseebaytime("2026-12-17T09:00:00.000Z");

// eBay's answers carry a Date unless the test says otherwise.
TransportResult answeredOn(const std::string& body, const std::string& date = dated) {
  return answered(body, date);
}

const std::string twoItems =
    R"({"total": 2, "itemSummaries": [)"
    R"({"itemId": "v1|110|0", "title": "A", "buyingOptions": ["FIXED_PRICE"], "price": {"value": "3.00"}},)"
    R"({"itemId": "v1|111|0", "title": "B", "buyingOptions": ["FIXED_PRICE"], "price": {"value": "4.00"}}]})";

// eBay answering the token call (a POST) with one result and every search (a GET) with another.
struct Browse {
  TransportResult token = answeredOn(R"({"access_token": "v^1.1#i^1", "expires_in": 7200})");
  TransportResult search = answeredOn(twoItems);
  std::vector<HttpsRequest> requests;
  BrowseApi api;

  explicit Browse(unsigned timeShiftHours)
      : api(
            {{"https://api.test/identity/v1/oauth2/token", "https://api.test/buy/browse/v1/item_summary/search",
              "EBAY_US", "app", "cert", ""},
             "",
             timeShiftHours},
            {}, [] { return std::chrono::nanoseconds(0); },
            [this](const HttpsRequest& request, const TransportOptions&) {
              requests.push_back(request);
              return request.method == "POST" ? token : search;
            }) {}
};

std::string numbersOf(const EbayOutcome& outcome) {
  std::string numbers;
  for (const TSearchResults& item : outcome.items) numbers += item.itemId + " ";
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
    bool tokenCall;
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
      {"cut short by the close", failed(CallFailure::Cancelled), 0, EbayFailure::Cancelled, std::nullopt, true},
      {"keys eBay refuses", failed(CallFailure::HttpStatus, 401, R"({"error": "invalid_client"})"), 0,
       EbayFailure::KeysRefused, std::nullopt, true},
  };
  for (const Case& one : cases) {
    Browse browse(one.shift);
    browse.token = one.token;
    const EbayOutcome outcome = browse.api.officialTime();
    EXPECT_EQ(outcome.failure, one.failure) << one.what;
    EXPECT_EQ(outcome.ebayTime, one.time) << one.what;
    EXPECT_EQ(outcome.tokenCall, one.tokenCall) << one.what;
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
    const char* items; // their numbers, each followed by a blank
    std::optional<double> time;
    std::string widened;
    std::string refusal;
    std::size_t calls;
  };
  const double shifted = datedTime - 2 / 24.0;
  const Case cases[] = {
      {"eBay's items and time", "camera", answeredOn(twoItems), EbayFailure::None, "110 111 ", shifted, "", "", 2},
      {"no Date: the items, no time", "camera", answeredOn(twoItems, ""), EbayFailure::None, "110 111 ",
       std::nullopt, "", "", 2},
      {"a search eBay changed", "camera", answeredOn(widened), EbayFailure::None, "", shifted,
       "eBay widened the search: this marketplace does not tell business sellers apart", "", 2},
      {"an answer that is no JSON object", "camera", answeredOn("<html>busy</html>", ""), EbayFailure::Other, "",
       std::nullopt, "", "", 2},
      {"cut short by the close", "camera", failed(CallFailure::Cancelled), EbayFailure::Cancelled, "",
       std::nullopt, "", "", 2},
      {"a refusal in eBay's words", "camera", failed(CallFailure::HttpStatus, 400, refusal), EbayFailure::Refused,
       "", std::nullopt, "", "The filter is not valid.", 2},
      {"words eBay would cut are not sent", std::string(101, 'a'), TransportResult(), EbayFailure::WordsTooLong,
       "", std::nullopt, "", "", 0},
      {"nor words with a star", "cam*era", TransportResult(), EbayFailure::WordsWithStar, "", std::nullopt, "", "",
       0},
  };
  for (const Case& one : cases) {
    Browse browse(2);
    browse.search = one.search;
    SearchChoices choices;
    choices.words = one.words;
    const EbayOutcome outcome = browse.api.search(choices, datedTime);
    EXPECT_EQ(outcome.failure, one.failure) << one.what;
    EXPECT_EQ(numbersOf(outcome), one.items) << one.what;
    EXPECT_EQ(outcome.ebayTime, one.time) << one.what;
    EXPECT_EQ(outcome.widened, one.widened) << one.what;
    EXPECT_EQ(outcome.refusal, one.refusal) << one.what;
    EXPECT_FALSE(outcome.tokenCall) << one.what;
    if (!outcome.ok()) {
      EXPECT_EQ(outcome.status, one.search.status) << one.what;
    }
    EXPECT_EQ(browse.requests.size(), one.calls) << one.what;
  }
}
