/*
 * Compares search requests letter for letter with texts joined from shared pieces. The search
 * words go between head and middle, paging follows, and each listing type then adds its own
 * filter, order and, for auctions, end times. body() fixes the token, country and time, so that
 * only the search's settings vary.
 */
#include "core/ebay/trading/searchrequest.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"

namespace {

// A fixed noon, from which the expected end times below are counted.
const double firstOfMay = encodeDateTime({2006, 5, 1, 12, 0, 0, 0}).value();
const std::string head =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GetSearchResultsRequest "
    "xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
    "<RequesterCredentials><eBayAuthToken>TOKEN</eBayAuthToken></RequesterCredentials><Query>";
// The blank after the closing Query tag belongs to the expected request; without it the whole-text
// comparisons fail.
const std::string middle = "</Query> <ErrorLanguage>en_US</ErrorLanguage><Version>451</Version>";
const std::string paging =
    "<Pagination><EntriesPerPage>61</EntriesPerPage></Pagination><DetailLevel>ReturnAll"
    "</DetailLevel><SearchLocationFilter><CountryCode>US</CountryCode><ItemLocationCodeType>"
    "ItemLocatedIn</ItemLocationCodeType></SearchLocationFilter>";

std::string body(const std::string& words, int listingType, int endingWindow, bool description = false) {
  return searchRequest({words, listingType, endingWindow, description}, "TOKEN", "US", firstOfMay);
}

} // namespace

TEST(SearchRequest, AuctionsCarryTheEndTimeWindow) {
  // The window opens 45 seconds after the given time, so 12:00:00 gives an EndTimeFrom of
  // 12:00:45.
  EXPECT_EQ(
      body("sony camera", 0, 0),
      head + "sony camera" + middle + paging +
          "<ItemTypeFilter>AuctionItemsOnly</ItemTypeFilter><Order>SortByEndDate</Order>"
          "<EndTimeFrom>2006-05-01T12:00:45.000Z</EndTimeFrom><EndTimeTo>2006-05-01T13:00:00.000Z</EndTimeTo>"
          "</GetSearchResultsRequest>");
  // Counted from noon on 1 May: window 0 ends one hour later, window 1 one second short of a day
  // later, and window 2 after 300 days, on 25 February.
  const std::pair<int, const char*> upperBounds[] = {
      {0, "2006-05-01T13:00:00.000Z"}, {1, "2006-05-02T11:59:59.000Z"}, {2, "2007-02-25T12:00:00.000Z"}};
  for (const auto& [window, bound] : upperBounds)
    EXPECT_NE(body("x", 0, window).find(std::string("<EndTimeTo>") + bound + "</EndTimeTo>"), std::string::npos)
        << window;
}

TEST(SearchRequest, BuyItNowAndStoresHaveNoEndTimes) {
  // The ending window must change nothing for these listing types, so each value expects the same
  // request.
  for (int window : {0, 1, 2}) {
    EXPECT_EQ(body("lamp", 1, window), head + "lamp" + middle + paging +
                                           "<ItemTypeFilter>FixedPricedItem</ItemTypeFilter>"
                                           "<Order>SortByListingDate</Order></GetSearchResultsRequest>");
    EXPECT_EQ(body("lamp", 2, window), head + "lamp" + middle + paging +
                                           "<StoresFixedPrice>True</StoresFixedPrice>"
                                           "<Order>SortByEndDate</Order></GetSearchResultsRequest>");
  }
}

TEST(SearchRequest, DescriptionFlagStandsBetweenVersionAndPagination) {
  // Position matters here, not just presence: the flag is looked for together with its neighbours
  // on both sides.
  EXPECT_NE(body("x", 1, 2, true)
                .find("<Version>451</Version><SearchFlags>SearchInDescription</SearchFlags>"
                      "<Pagination>"),
            std::string::npos);
  EXPECT_EQ(body("x", 1, 2, false).find("SearchFlags"), std::string::npos);
}

TEST(SearchRequest, WordsEscapedAndOtherwiseKept) {
  // Only markup characters are escaped; quotes, outer blanks and UTF-8 bytes stay. Words are taken
  // as typed, so a typed "&amp;" is escaped again and becomes "&amp;amp;".
  const std::pair<std::string, std::string> cases[] = {
      {"Tom & Jerry <DVD>", "Tom &amp; Jerry &lt;DVD&gt;"},
      {"  padded  ", "  padded  "},
      {"\"Levi's\" caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "\"Levi's\" caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
      {"&amp;", "&amp;amp;"},
  };
  for (const auto& [words, written] : cases)
    EXPECT_NE(body(words, 1, 2).find("<Query>" + written + "</Query>"), std::string::npos) << words;
}
