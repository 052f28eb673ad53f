#include "core/ebay/browse/browseresults.h"
#include "core/rows/rows.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/fixture.h"
#include "support/numericlocale.h"

namespace {

const char* const recorded = "BrowseItemSummarySearch_iphone_100_production_2023.json";

RowContext searchContext(int listingType, int endingWindow) {
  RowContext context;
  context.listingType = listingType;
  context.endingWindow = endingWindow;
  // The day after the answer was recorded.
  context.now = *parseEbayTime("2023-07-04T00:00:00.000Z");
  return context;
}

std::vector<EbayItem> read(const std::string& json) {
  std::vector<EbayItem> records;
  EXPECT_TRUE(readBrowseAnswer(json, records));
  return records;
}

} // namespace

TEST(BrowseAnswer, TheRecordedAnswerGivesTheRowsTheRulesKeep) {
  const auto records = read(fixture(recorded));
  ASSERT_EQ(records.size(), maxBrowseItems); // the first 61 of the 100
  EXPECT_EQ(records[0].itemId, "334691749565");
  EXPECT_EQ(records[0].listingType, "FixedPriceItem");
  EXPECT_EQ(records[0].currentPrice, "189.99");
  EXPECT_EQ(records[0].currentCurrency, "USD");
  EXPECT_EQ(records[0].startTime, "2023-01-05T17:43:03.000Z");

  // Listed within the window before eBay's time: none within the hour, one within the day, 27 within 300 days.
  EXPECT_TRUE(buildRows(records, searchContext(1, 0)).rows.empty());
  const auto day = buildRows(records, searchContext(1, 1)).rows;
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].itemId, "364333416081");
  EXPECT_EQ(day[0].buyItNowText, "$309.00");
  EXPECT_EQ(day[0].timeText, "4h 18m 12s");
  const auto whenever = buildRows(records, searchContext(1, 2)).rows;
  ASSERT_EQ(whenever.size(), 27u);
  EXPECT_EQ(whenever[0].itemId, "334691749565");
  EXPECT_EQ(whenever[0].title, "2020 Apple iPhone SE 2nd Gen (Great Condition) Unlocked Verizon ATT TMobile");
  EXPECT_EQ(whenever[0].currentText, "------");
  EXPECT_EQ(whenever[0].buyItNowText, "$189.99");
  EXPECT_EQ(whenever[0].bids, "");
  EXPECT_EQ(whenever[0].timeText, "179d 6h 16m 57s");
  EXPECT_EQ(
      whenever[0].itemUrl.rfind("https://www.ebay.com/itm/334691749565?hash=item4ded2ecebd:g:XTEAAOSwAPBgrTPy", 0),
      0u);
  // Titles as eBay wrote them: JSON text, no entities to undo.
  EXPECT_TRUE(std::any_of(whenever.begin(), whenever.end(),
                          [](const ResultRow& row) { return row.title.find("AT&T") != std::string::npos; }));
  // An auction search has no listed-within window: the first 50 of the 61.
  const auto auctions = buildRows(records, searchContext(0, 2)).rows;
  ASSERT_EQ(auctions.size(), maxRows);
  EXPECT_EQ(auctions[49].itemId, records[49].itemId);
}

TEST(BrowseAnswer, AuctionsBidsBuyItNowAndCurrencies) {
  const auto records = read(R"({"total": 4, "itemSummaries": [
    {"itemId": "v1|110011000000|0", "legacyItemId": "110011000000", "title": "Boxed Leica <M3> & case",
     "buyingOptions": ["AUCTION"], "currentBidPrice": {"value": "12.5", "currency": "USD"}, "bidCount": 7,
     "itemEndDate": "2026-12-17T09:02:03.000Z", "itemWebUrl": "https://www.ebay.com/itm/110011000000"},
    {"itemId": "v1|110011000001|0", "title": "Seiko watch", "buyingOptions": ["AUCTION", "FIXED_PRICE"],
     "currentBidPrice": {"value": "40.00", "currency": "EUR"}, "price": {"value": "95.00", "currency": "EUR"},
     "bidCount": 0, "itemEndDate": "2026-12-18T08:00:00.000Z"},
    {"itemId": "v1|110011000002|776", "title": "Teapot", "buyingOptions": ["FIXED_PRICE", "BEST_OFFER"],
     "price": {"value": "3", "currency": "GBP"}, "itemCreationDate": "2026-12-17T07:00:00.000Z"},
    {"legacyItemId": "999", "title": "No itemId: dropped", "buyingOptions": ["FIXED_PRICE"]},
    {"itemId": "110011000009", "title": "An id of another form", "buyingOptions": ["FIXED_PRICE"]},
    {"itemId": "v1|110011000003|0", "buyingOptions": ["AUCTION"]}
  ]})");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1].itemId, "110011000001"); // the middle of itemId when legacyItemId is missing
  EXPECT_EQ(records[2].itemId, "110011000002");
  EXPECT_EQ(records[3].itemId, "110011000009");

  RowContext context = searchContext(0, 2);
  context.now = *parseEbayTime("2026-12-17T08:00:00.000Z");
  const auto rows = buildRows(records, context).rows;
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::vector<std::string>> shown = {
      {"110011000000", "Boxed Leica <M3> & case", "7", "$12.50", "------", "1h 2m 3s"},
      {"110011000001", "Seiko watch", "0", "EUR 40.00", "EUR 95.00", "1d "},
      {"110011000002", "Teapot", "", "------", "GBP 3.00", ""},
      {"110011000009", "An id of another form", "", "------", "", ""},
      // Every field missing: every cell empty but the id and the Buy It Now the auction does not offer.
      {"110011000003", "", "", "", "------", ""},
  };
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ((std::vector<std::string>{rows[i].itemId, rows[i].title, rows[i].bids, rows[i].currentText,
                                        rows[i].buyItNowText, rows[i].timeText}),
              shown[i]);
  EXPECT_EQ(rows[0].itemUrl, "https://www.ebay.com/itm/110011000000");
}

TEST(BrowseAnswer, PricesAreWrittenWithAPointInADecimalCommaLocale) {
  NumericLocale german(decimalCommaLocale);
  const auto records = read(R"({"itemSummaries": [
    {"itemId": "v1|1|0", "buyingOptions": ["FIXED_PRICE"], "price": {"value": "1234.5", "currency": "EUR"}},
    {"itemId": "v1|2|0", "buyingOptions": ["AUCTION"], "currentBidPrice": {"value": "0.99", "currency": "USD"}}]})");
  const auto rows = buildRows(records, searchContext(0, 2)).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].buyItNowText, "EUR 1234.50");
  EXPECT_EQ(rows[1].currentText, "$0.99");
}

// An auction eBay gave no current bid for shows its price, and says so; one with neither stays empty. One that
// also offers Buy It Now has that as its price: never shown as the current bid.
TEST(BrowseAnswer, AnAuctionWithoutACurrentBidShowsItsPriceButNeverItsBuyItNow) {
  const auto records = read(R"({"itemSummaries": [
    {"itemId": "v1|1|0", "buyingOptions": ["AUCTION"], "price": {"value": "7", "currency": "EUR"}},
    {"itemId": "v1|2|0", "buyingOptions": ["AUCTION"], "currentBidPrice": {"value": "5", "currency": "USD"},
     "price": {"value": "9", "currency": "USD"}},
    {"itemId": "v1|3|0", "buyingOptions": ["AUCTION"]},
    {"itemId": "v1|4|0", "buyingOptions": ["AUCTION", "FIXED_PRICE"], "price": {"value": "95", "currency": "USD"}},
    {"itemId": "v1|5|0", "buyingOptions": ["AUCTION", "FIXED_PRICE"],
     "currentBidPrice": {"value": "40", "currency": "USD"}, "price": {"value": "95", "currency": "USD"}}]})");
  const auto rows = buildRows(records, searchContext(0, 2)).rows;
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::vector<std::string>> shown = {
      {"EUR 7.00", "eBay gave no current bid: this is the listing's price", "------"},
      {"$5.00", "", "------"},
      {"", "", "------"},
      {"------", "eBay gave no current bid for this auction", "$95.00"},
      {"$40.00", "", "$95.00"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ((std::vector<std::string>{rows[i].currentText, rows[i].currentNote, rows[i].buyItNowText}), shown[i])
        << rows[i].itemId;
}

// A listing's age is eBay's: since it was first listed, which a relisting keeps; since this listing where eBay
// does not say.
TEST(BrowseAnswer, AListingsAgeIsFromItsFirstListing) {
  const auto records = read(R"({"itemSummaries": [
    {"itemId": "v1|1|0", "buyingOptions": ["FIXED_PRICE"], "itemCreationDate": "2023-07-03T23:00:00.000Z",
     "itemOriginDate": "2023-06-03T23:00:00.000Z"},
    {"itemId": "v1|2|0", "buyingOptions": ["FIXED_PRICE"], "itemCreationDate": "2023-07-03T23:00:00.000Z"},
    {"itemId": "v1|3|0", "buyingOptions": ["FIXED_PRICE"], "itemOriginDate": "2023-07-03T23:30:00.000Z"}]})");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].startTime, "2023-06-03T23:00:00.000Z");
  EXPECT_EQ(records[1].startTime, "2023-07-03T23:00:00.000Z");
  EXPECT_EQ(records[2].startTime, "2023-07-03T23:30:00.000Z");
  // Listed within the day: the relisting, first listed a month ago, is not.
  const auto day = buildRows(records, searchContext(1, 1)).rows;
  ASSERT_EQ(day.size(), 2u);
  EXPECT_EQ(day[0].itemId, "2");
  EXPECT_EQ(day[0].timeText, "1h ");
  EXPECT_EQ(day[1].itemId, "3");
}

// Where "Whenever" reaches back without a bound, a listing of any age is kept; elsewhere it reaches 300 days.
TEST(BrowseAnswer, WheneverWithoutABoundKeepsListingsOfAnyAge) {
  const auto records = read(R"({"itemSummaries": [
    {"itemId": "v1|1|0", "buyingOptions": ["FIXED_PRICE"], "itemOriginDate": "2019-01-01T00:00:00.000Z"},
    {"itemId": "v1|2|0", "buyingOptions": ["FIXED_PRICE"], "itemOriginDate": "2023-07-01T00:00:00.000Z"}]})");
  for (const int listingType : {1, 2}) {
    RowContext context = searchContext(listingType, 2);
    EXPECT_EQ(buildRows(records, context).rows.size(), 1u) << listingType;
    context.wheneverUnbounded = true;
    const auto rows = buildRows(records, context).rows;
    ASSERT_EQ(rows.size(), 2u) << listingType;
    EXPECT_EQ(rows[0].timeText, "1645d ") << listingType;
    // "1 day" is a day wherever.
    context.endingWindow = 1;
    EXPECT_EQ(buildRows(records, context).rows.size(), 0u) << listingType;
  }
}

TEST(BrowseAnswer, AnAnswerWithoutItemsOrNotJsonAtAll) {
  std::vector<EbayItem> records;
  EXPECT_TRUE(readBrowseAnswer(R"({"href": "x", "total": 0, "limit": 61, "offset": 0})", records));
  EXPECT_TRUE(records.empty());
  for (const char* bad : {"", "[]", "{\"itemSummaries\": [", "<html>Internal Server Error</html>", "null"}) {
    EXPECT_FALSE(readBrowseAnswer(bad, records)) << bad;
    EXPECT_TRUE(records.empty()) << bad;
  }
  // Items of the wrong shape are no items.
  EXPECT_TRUE(readBrowseAnswer(R"({"itemSummaries": {"itemId": "v1|1|0"}})", records));
  EXPECT_TRUE(readBrowseAnswer(R"({"itemSummaries": [7, "v1|1|0", null, {"itemId": 5}]})", records));
  EXPECT_TRUE(records.empty());
}

// An answer as long as the transport lets through is read only as far as the search asked; the rest is checked.
TEST(BrowseAnswer, OnlyTheItemsASearchAsksForAreReadFromAnyLongAnswer) {
  std::string flood = R"({"total": 559000, "itemSummaries": [)";
  for (int i = 1; i <= 100000; ++i)
    flood += (i > 1 ? ",{\"itemId\":\"" : "{\"itemId\":\"") + std::to_string(i) + "\"}";
  std::vector<EbayItem> records{EbayItem{}};
  ASSERT_TRUE(readBrowseAnswer(flood + "]}", records));
  ASSERT_EQ(records.size(), 1 + maxBrowseItems);
  EXPECT_EQ(records[1].itemId, "1");
  EXPECT_EQ(records.back().itemId, std::to_string(maxBrowseItems));
  // A search that asked for more gets as many.
  records.resize(1);
  ASSERT_TRUE(readBrowseAnswer(flood + "]}", records, 200));
  ASSERT_EQ(records.size(), 201u);
  EXPECT_EQ(records.back().itemId, "200");
  // Broken far past the items read is still broken, and nothing is kept of it.
  for (const std::string& tail : {std::string("]"), std::string("], \"next\": tru}"), std::string(",{]}"),
                                  std::string(",") + std::string(2000, '[') + std::string(2000, ']') + "]}"}) {
    records.resize(1);
    EXPECT_FALSE(readBrowseAnswer(flood + tail, records)) << tail.substr(0, 20);
    EXPECT_EQ(records.size(), 1u);
  }
}

// Whoever answers in eBay's place chooses how long its texts are: each is cut where the answer is read, so that
// nothing after pays for its length. The address stays whole: cut, it would lead elsewhere.
TEST(BrowseAnswer, EveryTextOfAnItemIsCutToASaneLengthButItsAddress) {
  std::string ligatures;
  for (int i = 0; i < 100000; ++i) ligatures += "\uFDFA";
  const std::string digits(5000, '7'), address = "https://www.ebay.com/itm/1?" + std::string(5000, 'a');
  const std::string json = R"({"itemSummaries": [{"itemId": "v1|)" + digits + R"(|0", "title": ")" + ligatures +
                           R"(", "itemWebUrl": ")" + address + R"(", "itemCreationDate": ")" + digits +
                           R"(", "buyingOptions": ["AUCTION", "FIXED_PRICE"], "bidCount": 3, "currentBidPrice": )"
                           R"({"value": ")" +
                           digits + R"(", "currency": ")" + digits + R"("}}]})";
  const auto records = read(json);
  ASSERT_EQ(records.size(), 1u);
  const EbayItem& item = records[0];
  std::string kept;
  for (std::size_t i = 0; i < longestTitle; ++i) kept += "\xEF\xB7\xBA";
  EXPECT_TRUE(item.title == kept + "\xE2\x80\xA6") << item.title.size() << " bytes";
  const std::string shortDigits = digits.substr(0, longestItemText) + "\xE2\x80\xA6";
  for (const std::string* text : {&item.itemId, &item.startTime, &item.currentPrice, &item.currentCurrency})
    EXPECT_TRUE(*text == shortDigits) << text->size() << " bytes";
  EXPECT_TRUE(item.viewItemUrl == address);
  EXPECT_EQ(item.bidCount, "3");
}

// Reading only what is needed judges a text as Qt's own JSON reader does.
TEST(BrowseAnswer, WhatIsAnAnswerIsWhatQtReadsAsAJsonObject) {
  const char* texts[] = {
      R"({})",
      R"( {"a": [1, -2.5e+3, 0, true, false, null, "x\"\\\/\b\f\n\r\t\u00e9"], "b": {"c": {}}} )",
      R"({"a": 01})",
      R"({"a": 1.})",
      R"({"a": -})",
      R"({"a": .5})",
      R"({"a": 1e})",
      R"({"a": +1})",
      R"({"a": tru})",
      R"({"a": nul})",
      R"({"a": "\x"})",
      R"({"a": "\u12"})",
      R"({"a": "open)",
      R"({"a" 1})",
      R"({,})",
      R"({"a": 1,})",
      R"({"a": [1,]})",
      R"({"a": [1 2]})",
      R"({1: 2})",
      R"({} {})",
      R"({}x)",
      "[]",
      R"("text")",
      "",
      "   ",
      R"({"itemSummaries": [{"itemId": "1"}], "itemSummaries": 5})",
      R"({"item\u0053ummaries": [{"itemId": "v1|7|0"}]})",
      R"({"itemSummaries": [{"itemId": "1"}, 5, [], {}]})"};
  for (const char* text : texts) {
    std::vector<EbayItem> records;
    EXPECT_EQ(readBrowseAnswer(text, records), QJsonDocument::fromJson(text).isObject()) << text;
  }
  std::vector<EbayItem> records;
  ASSERT_TRUE(readBrowseAnswer(R"({"item\u0053ummaries": [{"itemId": "v1|7|0"}]})", records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].itemId, "7");
}

TEST(PriceText, OtherCurrenciesByTheirCodeAndNeverADollarSign) {
  const RowContext context;
  EXPECT_EQ(priceText("12.5", "", context), "$12.50");
  EXPECT_EQ(priceText("12.5", "USD", context), "$12.50");
  EXPECT_EQ(priceText("12.5", "EUR", context), "EUR 12.50");
  EXPECT_EQ(priceText("3", "GBP", context), "GBP 3.00");
  for (const char* badCode : {"eur", "EURO", "E", "€", "<b>", "US D"})
    EXPECT_EQ(priceText("1", badCode, context), "") << badCode;
  EXPECT_EQ(priceText("N/A", "EUR", context), "");
}
