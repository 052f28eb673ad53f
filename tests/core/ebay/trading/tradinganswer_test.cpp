/*
 * Follows an answer of the Trading API from its XML to the cells the user sees. cutAnswer turns
 * the text into EbayItem records, and buildRows turns these into rows according to the listing
 * type, the window and the time in a RowContext. ItemText and answer() write the XML, cut() reads
 * it, and recorded answers stand beside the made-up ones. The last tests take the formatting of
 * time spans and amounts by itself.
 */
#include "core/ebay/trading/tradinganswer.h"
#include "core/rows/rows.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/fixture.h"
#include "support/numericlocale.h"
#include "support/referencecut.h"

namespace {

// Times left and times since listing are counted from this moment, never from the real clock, so
// the expected texts stay the same.
const double now = encodeDateTime({2006, 12, 2, 19, 5, 11, 0}).value();

std::string answer(const std::string& items) {
  return "<GetSearchResultsResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Success</Ack>"
         "<SearchResultItemArray>" +
         items + "</SearchResultItemArray><ItemsPerPage>61</ItemsPerPage></GetSearchResultsResponse>";
}

// The defaults make a running auction that started exactly one day before now and ends exactly one
// day after it; a test changes only the fields it is about.
struct ItemText {
  std::string id = "1", start = "2006-12-01T19:05:11.000Z", end = "2006-12-03T19:05:11.000Z", type = "Chinese",
              prices = "<CurrentPrice currencyID=\"USD\">3</CurrentPrice>", title = "A title", extra;
  // An empty start, end or type leaves out its whole element, while an empty title still writes an
  // empty one. prices and extra go in unescaped, so a test can put any markup there, even stray
  // tags.
  std::string xml() const {
    return "<SearchResultItem><Item><ItemID>" + id + "</ItemID><ListingDetails>" +
           (start.empty() ? "" : "<StartTime>" + start + "</StartTime>") +
           (end.empty() ? "" : "<EndTime>" + end + "</EndTime>") +
           "<ViewItemURL>http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&amp;item=" + id +
           "</ViewItemURL></ListingDetails><SellingStatus><BidCount>4</BidCount>" + prices +
           "</SellingStatus><Title>" + title + "</Title>" +
           (type.empty() ? "" : "<ListingType>" + type + "</ListingType>") + extra + "</Item></SearchResultItem>";
  }
};

std::vector<EbayItem> cut(const std::string& text) {
  std::vector<EbayItem> out;
  cutAnswer(text, "USD", out);
  return out;
}

RowContext context(int listingType, int endingWindow) {
  RowContext c;
  c.listingType = listingType;
  c.endingWindow = endingWindow;
  c.now = now;
  return c;
}

// Times are counted in days, so seconds are scaled by oneSecond before they are taken off.
std::string ago(int seconds) { return formatEbayTime(now - seconds * oneSecond); }

} // namespace

TEST(CutAnswer, ItemsInAnswerOrderWithTheirFields) {
  ItemText a, b, c;
  a.id = "11";
  b.id = "22";
  c.id = "33";
  const auto records = cut(answer(a.xml() + b.xml() + c.xml()));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].itemId, "11");
  EXPECT_EQ(records[2].itemId, "33");
  EXPECT_EQ(records[1].startTime, "2006-12-01T19:05:11.000Z");
  EXPECT_EQ(records[1].endTime, "2006-12-03T19:05:11.000Z");
  EXPECT_EQ(records[1].listingType, "Chinese");
  EXPECT_EQ(records[1].currentPrice, "3");
  EXPECT_EQ(records[1].buyItNowPrice, "");
  EXPECT_EQ(records[1].bidCount, "4");
  EXPECT_EQ(records[1].viewItemUrl, "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=22");
}

// Whoever answers in eBay's place chooses how long its texts are: each is cut where the answer is read, entities
// undone first, so that nothing after pays for its length. The address stays whole: cut, it would lead elsewhere.
TEST(CutAnswer, EveryTextOfAnItemIsCutToASaneLengthButItsAddress) {
  ItemText hostile;
  hostile.title.clear();
  // Each round adds two characters once the entity is undone: an ampersand and one letter of three
  // bytes. A cut that counted bytes, or counted "&amp;" as five, would give another title.
  for (int i = 0; i < 100000; ++i) hostile.title += "&amp;\xEF\xB7\xBA";
  hostile.id = std::string(5000, '7');
  hostile.prices = "<CurrentPrice currencyID=\"USD\">" + hostile.id + "</CurrentPrice>";
  const auto records = cut(answer(hostile.xml()));
  ASSERT_EQ(records.size(), 1u);
  std::string kept;
  // Half of longestTitle in pairs makes longestTitle characters; the ellipsis comes on top of that
  // length.
  for (std::size_t i = 0; i < longestTitle / 2; ++i) kept += "&\xEF\xB7\xBA";
  // Compared inside EXPECT_TRUE so that a failure prints the size, not the whole oversized text.
  EXPECT_TRUE(records[0].title == kept + "\xE2\x80\xA6") << records[0].title.size() << " bytes";
  const std::string shortId = hostile.id.substr(0, longestItemText) + "\xE2\x80\xA6";
  EXPECT_TRUE(records[0].itemId == shortId) << records[0].itemId.size() << " bytes";
  EXPECT_TRUE(records[0].currentPrice == shortId) << records[0].currentPrice.size() << " bytes";
  EXPECT_TRUE(records[0].viewItemUrl == "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=" + hostile.id);
}

TEST(CutAnswer, NothingWithoutTheItemArray) {
  ItemText a;
  // The array must be opened and then closed: an answer that breaks off inside it gives no items,
  // nor does one whose only closing tag comes before the opening.
  for (const std::string& text :
       {std::string(), fixture("UnsupportedCall_ErrorCode2_v543_2011-06-10.xml"),
        "<SearchResultItemArray>" + a.xml(), "</SearchResultItemArray><SearchResultItemArray>" + a.xml()})
    EXPECT_TRUE(cut(text).empty());
}

TEST(CutAnswer, ItemsWithoutStartEndAndTypeAreDropped) {
  ItemText kept, dropped, onlyType;
  // An item is dropped only when all three are missing; onlyType shows that the listing type alone
  // is enough to keep it.
  dropped.start = dropped.end = dropped.type = "";
  onlyType.start = onlyType.end = "";
  const auto records = cut(answer(kept.xml() + dropped.xml() + onlyType.xml()));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].startTime, "");
  EXPECT_EQ(records[1].listingType, "Chinese");
}

TEST(CutAnswer, ConvertedPricesOnlyWhenBothConfiguredPricesAreMissing) {
  ItemText foreign, own;
  // Neither price is in the configured USD, so both converted ones are used: 8.76 and 17.52.
  foreign.prices =
      "<CurrentPrice currencyID=\"CAD\">10.0</CurrentPrice><ConvertedCurrentPrice currencyID=\"USD\">8.76"
      "</ConvertedCurrentPrice>";
  foreign.extra =
      "<BuyItNowPrice currencyID=\"CAD\">20.0</BuyItNowPrice><ConvertedBuyItNowPrice currencyID=\"USD\">"
      "17.52</ConvertedBuyItNowPrice>";
  // A price in USD is present, so its converted neighbour of 9.9 must be ignored.
  own.prices = "<CurrentPrice currencyID=\"USD\">5.5</CurrentPrice><ConvertedCurrentPrice currencyID=\"USD\">9.9"
               "</ConvertedCurrentPrice>";
  const auto records = cut(answer(foreign.xml() + own.xml()));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].currentPrice, "8.76");
  EXPECT_EQ(records[0].buyItNowPrice, "17.52");
  EXPECT_EQ(records[1].currentPrice, "5.5");
}

TEST(CutAnswer, RecordedSandboxAnswer) {
  const auto records = cut(fixture("GetSearchResultsResponse_v487_sandbox_2006-12-02.xml"));
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[0].itemId, "110011443876");
  EXPECT_EQ(records[0].buyItNowPrice, "50.0");
  EXPECT_EQ(records[0].viewItemUrl,
            "http://cgi.sandbox.ebay.com/ws/eBayISAPI.dll?ViewItem&item=110011443876&ih=001&"
            "category=49033&ssPageName=WDVW&rd=1");
  EXPECT_EQ(records[2].currentPrice, "8.76"); // a Canadian item, converted
  EXPECT_EQ(records[2].listingType, "FixedPriceItem");
  EXPECT_EQ(records[5].title, "Sony DSCL-1 Compact Digital Camera 3X Zoom, Carl's Lens");
  EXPECT_EQ(records[5].currentPrice, "339.9");

  const auto rows = buildRows(records, context(0, 2)).rows;
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].currentText, "$1.00");
  EXPECT_EQ(rows[0].buyItNowText, "$50.00");
  // The time left from now to the item's end, which puts that end at 18:47:40 on 4 December.
  EXPECT_EQ(rows[0].timeText, "1d 23h 42m 29s");
  // A fixed price belongs in the Buy It Now column, although the record holds it as the current
  // price; the other column gets dashes.
  EXPECT_EQ(rows[2].currentText, "------");
  EXPECT_EQ(rows[2].buyItNowText, "$8.76");
  EXPECT_EQ(rows[5].currentText, "$339.90");
}

TEST(CutAnswer, RecordedProductionAnswerKeepsStoresOnlyForStores) {
  const auto records = cut(fixture("GetSearchResultsResponse_v725_production_2011-06-10.xml"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].listingType, "StoresFixedPrice");
  // The cutting keeps both items; it is buildRows that drops the shop's listing unless the search
  // is for stores, listing type 2.
  EXPECT_EQ(buildRows(records, context(0, 2)).rows.size(), 1u);
  EXPECT_EQ(buildRows(records, context(2, 2)).rows.size(), 2u);
}

// The cutting reads each field as the text between the first opening and the first closing text of the
// item, however the item is written; the plain reading says what that gives.
TEST(CutAnswer, AgreesWithThePlainReadingOnAwkwardAnswers) {
  ItemText plain, closedFirst, twice, empty, converted;
  // These tags come after the item's real title and ID, so the first closing tags have already
  // ended both fields and "late" must not show up.
  closedFirst.extra = "</Title><Title>late</Title></ItemID>";
  // A second start, end and type in the same item: the first of each wins.
  twice.extra = "<StartTime>2001-01-01T00:00:00.000Z</StartTime><EndTime>x</EndTime><ListingType>FixedPriceItem</"
                "ListingType>";
  empty.title = "";
  empty.prices = "<CurrentPrice currencyID=\"USD\"></CurrentPrice><BidCount></BidCount>";
  // The converted price stands before the original one. Read for USD the item costs 3.5, read for
  // EUR it costs 3, which is why each case below runs with both currencies.
  converted.prices = "<ConvertedCurrentPrice currencyID=\"USD\">3.5</ConvertedCurrentPrice>"
                     "<CurrentPrice currencyID=\"EUR\">3</CurrentPrice>";
  // After the odd fields come stray and nested Item tags, tags broken off in the middle, and
  // arrays that are unclosed or closed too early, then the two recorded answers.
  const std::string cases[] = {
      answer(plain.xml() + closedFirst.xml() + twice.xml() + empty.xml() + converted.xml()),
      answer("</Item></Item><Item><StartTime>a</StartTime></Item><Item><Item><EndTime>b</EndTime></Item></Item>"),
      answer("<Item><ListingType>Chinese</ListingType><Item></Item><ListingType>x</ListingType></Item>"),
      answer("<Item></Item><Item><StartTime></StartTime></Item><Item><Start</Item><Item><StartTime>c</StartTime>"),
      answer("<Item><Title>a<</Title><ListingType>Chinese</Title></ListingType></Item><Item><Title>"),
      "<SearchResultItemArray><Item><EndTime>e</EndTime></Item>",
      "</SearchResultItemArray><SearchResultItemArray><Item><EndTime>e</EndTime></Item>",
      fixture("GetSearchResultsResponse_v487_sandbox_2006-12-02.xml"),
      fixture("GetSearchResultsResponse_v725_production_2011-06-10.xml"),
  };
  for (const std::string& text : cases) {
    for (const char* currency : {"USD", "EUR"}) {
      std::vector<EbayItem> records;
      cutAnswer(text, currency, records);
      // Whole records are compared, so a difference in any field that EbayItem's equality covers
      // fails, not just one in the fields named above.
      EXPECT_EQ(records, reference::cut(text, currency)) << text;
    }
  }
}

// Many closing texts before an item once made every item rescan the rest of the answer: 700 KB took half a
// minute. Each stretch of the answer is searched once now; this answer is cut at once.
TEST(CutAnswer, StrayClosingTextsBeforeAnItemAreReadOnce) {
  std::string items;
  // None of these closes anything, as no item is open yet; the real item after them must still be
  // found.
  for (int i = 0; i < 150000; ++i) items += "</Item>";
  ItemText last;
  last.id = "999";
  items += last.xml();
  const auto records = cut(answer(items));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].itemId, "999");
}

TEST(DecodeEntities, FiveEntitiesAmpersandLast) {
  // The ampersand has to be undone last: done first, "&amp;lt;" would become "&lt;" and then "<".
  // Numeric entities and upper-case names stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"Carl&apos;s &quot;best&quot; &lt;b&gt; &amp; co", "Carl's \"best\" <b> & co"},
      {"&amp;lt;", "&lt;"},
      {"&amp;amp;", "&amp;"},
      {"&#233; &AMP; &", "&#233; &AMP; &"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decodeentities(in), out) << in;
}

TEST(Rows, SixtyOneKeptGiveFiftyRows) {
  std::string items;
  for (int i = 0; i < 61; ++i) {
    ItemText item;
    item.id = std::to_string(1000 + i);
    items += item.xml();
  }
  const auto records = cut(answer(items));
  ASSERT_EQ(records.size(), 61u);
  const auto rows = buildRows(records, context(0, 2)).rows;
  // An answer may bring 61 items, but the rows stop at 50, taken from the front in the answer's
  // order: 1000 to 1049.
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows.front().itemId, "1000");
  EXPECT_EQ(rows.back().itemId, "1049");
}

TEST(Rows, ShopListingsOnlyInStoresSearches) {
  ItemText shop;
  shop.type = "StoresFixedPrice";
  const auto records = cut(answer(shop.xml()));
  EXPECT_TRUE(buildRows(records, context(0, 2)).rows.empty());
  EXPECT_TRUE(buildRows(records, context(1, 2)).rows.empty());
  EXPECT_EQ(buildRows(records, context(2, 2)).rows.size(), 1u);
}

TEST(Rows, ListedWithinTheWindowForBuyItNowAndStores) {
  ItemText old, recent, fresh;
  // Window 0 is one hour. 7200 seconds ago is outside it, while 1800 and 1812 seconds ago are
  // inside and show as 30m and 30m 12s, the time since listing.
  old.start = ago(7200);
  recent.start = ago(1800);
  fresh.start = ago(1800 + 12);
  old.id = "old";
  recent.id = "recent";
  fresh.id = "twelve";
  for (int listingType : {1, 2}) {
    const auto rows = buildRows(cut(answer(old.xml() + recent.xml() + fresh.xml())), context(listingType, 0)).rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].itemId, "recent");
    // The blank at the end is expected: the minutes bring their own separator, and zero seconds
    // are left out.
    EXPECT_EQ(rows[0].timeText, "30m ");
    EXPECT_EQ(rows[1].timeText, "30m 12s");
  }
  // Auctions are not filtered by their start.
  EXPECT_EQ(buildRows(cut(answer(old.xml())), context(0, 0)).rows.size(), 1u);
}

TEST(Rows, Prices) {
  struct Case {
    std::string type, prices, current, buyItNow;
  };
  // Dashes mean that the listing has no such price, an empty cell that a price was due but
  // missing. The case with both prices closes SellingStatus early and opens it again, so that
  // BuyItNowPrice stands outside it and the tags still match.
  const Case cases[] = {
      {"FixedPriceItem", "<CurrentPrice currencyID=\"USD\">12.5</CurrentPrice>", "------", "$12.50"},
      {"FixedPriceItem", "", "------", ""},
      {"Chinese", "<CurrentPrice currencyID=\"USD\">3</CurrentPrice>", "$3.00", "------"},
      {"Chinese",
       "<CurrentPrice currencyID=\"USD\">1.0</CurrentPrice></SellingStatus><BuyItNowPrice currencyID=\"USD\">50.0"
       "</BuyItNowPrice><SellingStatus>",
       "$1.00", "$50.00"},
      {"Chinese", "", "", "------"},
      {"Chinese", "<CurrentPrice currencyID=\"USD\">1234567.891</CurrentPrice>", "$1234567.90", "------"},
  };
  for (const auto& c : cases) {
    ItemText item;
    item.type = c.type;
    item.prices = c.prices;
    const auto rows = buildRows(cut(answer(item.xml())), context(0, 2)).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].currentText, c.current) << c.prices;
    EXPECT_EQ(rows[0].buyItNowText, c.buyItNow) << c.prices;
  }
}

TEST(Rows, UnreadableTextsLeaveEmptyCellsAndOneMessage) {
  ItemText badPrice, badTime, alsoBad;
  badPrice.id = "777";
  badPrice.prices = "<CurrentPrice currencyID=\"USD\">N/A</CurrentPrice>";
  alsoBad.prices = "<CurrentPrice currencyID=\"USD\">1,5</CurrentPrice>";
  badTime.end = "soon";
  badTime.start = "2006-1x-01T00:00:00.000Z";
  // For auctions the time cell comes from the end, here "soon"; the bad start matters only for the
  // Buy It Now search at the end of this test.
  const RowBuild build = buildRows(cut(answer(badPrice.xml() + badTime.xml() + alsoBad.xml())), context(0, 2));
  ASSERT_EQ(build.rows.size(), 3u);
  EXPECT_EQ(build.rows[0].currentText, "");
  EXPECT_EQ(build.rows[0].buyItNowText, "------");
  EXPECT_EQ(build.rows[1].timeText, "");
  EXPECT_EQ(build.rows[2].currentText, "");
  // Two prices cannot be read, yet there is one message, and it is about the first of them, item
  // 777.
  ASSERT_TRUE(build.unreadablePrice);
  EXPECT_NE(build.unreadablePrice->find("777"), std::string::npos);
  EXPECT_NE(build.unreadablePrice->find("N/A"), std::string::npos);
  // The message quotes the seller's title and eBay's price as they cannot turn the sentence around.
  badPrice.title = "Leica \u202E gpj.exe\nend";
  badPrice.prices = "<CurrentPrice currencyID=\"USD\">1\u202B0</CurrentPrice>";
  EXPECT_EQ(
      buildRows(cut(answer(badPrice.xml())), context(0, 2)).unreadablePrice,
      "The current price \"1\\u202b0\" of item 777 (Leica \\u202e gpj.exe\\x0aend) is not a number; its price "
      "is left empty.");
  // A start that cannot be read cannot be filtered: the row stays, with an empty time.
  EXPECT_EQ(buildRows(cut(answer(badTime.xml())), context(1, 0)).rows.size(), 1u);
}

TEST(SpanText, DaysHoursMinutesSeconds) {
  const double second = oneSecond;
  // Spans are in days. Parts that are zero are left out, 0.4 seconds comes to nothing, and a
  // negative span is written without its sign.
  const std::pair<double, const char*> cases[] = {
      {2 + 3.0 / 24 + 5 * second, "2d 3h 5s"},
      {2, "2d "},
      {0.4 * second, ""},
      {-12 * second, "12s"},
      {-0.5, "12h "},
      {65535.5, "65535d 12h "},
  };
  for (const auto& [days, text] : cases) EXPECT_EQ(spanText(days), text) << days;
  // The limits themselves are refused: a whole day below zero and 65536 days give no text, while
  // half a day below zero and 65535.5 days still do.
  EXPECT_FALSE(spanText(-1.0));
  EXPECT_FALSE(spanText(65536.0));
}

// Once the window exists, the C library formats numbers the user's way; a price is eBay's, with a point.
class AmountText : public testing::TestWithParam<const char*> {};

TEST_P(AmountText, ReadAndWrittenWithAPoint) {
  // A named local, so that it lasts through both loops; an unnamed temporary would be gone before
  // the first amount is written.
  const NumericLocale locale(GetParam());
  // Amounts keep eight significant digits and then show two decimals: 1234567.891 becomes
  // 1234567.9 and is written 1234567.90. From 100000000 on the exponent form takes over, which
  // 99999999.999 reaches by rounding.
  const std::pair<std::string, std::string> cases[] = {
      {"12.5", "12.50"},
      {"3", "3.00"},
      {"339.9", "339.90"},
      {"0.005", "0.01"},
      {"8.76", "8.76"},
      {"99999999", "99999999.00"},
      {"87.62", "87.62"},
      {"50.00", "50.00"},
      {"1234567.891", "1234567.90"},
      {"123456789", "1.2345679E+08"},
      {"99999999.999", "1.0000000E+08"},
      {std::string(88, '3'), "3.3333333E+87"},
      {"-2.5", "-2.50"},
  };
  for (const auto& [price, shown] : cases) EXPECT_EQ(amountText(price), shown) << price;
  // "1,5" must fail even where the locale's decimal sign is a comma. A leading blank, "nan" and
  // "inf" are refused as well, though the C library's strtod would take them.
  for (const char* bad : {"", "abc", "1,5", "12.5x", " 12", "nan", "inf"}) EXPECT_FALSE(amountText(bad)) << bad;
}

// Runs the same amounts with a decimal point and with a decimal comma, so a conversion that
// follows the locale fails in the second run.
INSTANTIATE_TEST_SUITE_P(Locales, AmountText, testing::Values("C", decimalCommaLocale));
