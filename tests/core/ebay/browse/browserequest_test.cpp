/*
 * Checks what is sent to eBay's Browse search and how the token answer and HTTP dates are read,
 * without any network. Search tests fill a Search, build its address at a fixed time, then take
 * the address apart again with parameters() and compare decoded values; two of them also compare
 * the encoded text itself. Several tests read the parameters by position, so they rely on the
 * order q, limit, filter, sort. The token tests cover the request's headers and body, then which
 * answers are accepted.
 */
#include "core/ebay/browse/browserequest.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "sandbox/browseapi.h"

namespace {

// Holds no question mark: browseSearchUrl is expected to add it.
const std::string endpoint = "https://api.ebay.com/buy/browse/v1/item_summary/search";

// The text must be a time parseEbayTime can read, since the result is dereferenced unchecked.
double at(const char* text) { return *parseEbayTime(text); }

// The address's parameters, decoded, in order.
std::vector<std::pair<std::string, std::string>> parameters(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> out;
  // Without a question mark find() gives npos, and npos + 1 wraps to 0, so the whole address would
  // be taken as the query.
  const std::string query = url.substr(url.find('?') + 1);
  std::size_t from = 0;
  // The comparison includes the end, so a trailing & yields one more, empty parameter instead of
  // vanishing: for "a=1&" the second round starts at 4, the size, and adds an empty pair. The size
  // checks in the tests then notice it.
  while (from <= query.size()) {
    // The last parameter has no & after it. Clamping npos to the size makes the next start size +
    // 1, which ends the loop; unclamped, end + 1 would wrap to 0 and the loop would start over.
    const auto end = std::min(query.find('&', from), query.size());
    const std::string pair = query.substr(from, end - from);
    const auto equals = pair.find('=');
    // Split first and decode after, so an encoded & or = inside a value is not mistaken for a
    // separator. Only the first = splits, and the name is left encoded. A piece without = comes
    // out as both name and value.
    out.emplace_back(pair.substr(0, equals), formDecode(pair.substr(equals + 1)));
    from = end + 1;
  }
  return out;
}

} // namespace

// One editor state and the address parts it must give. listingType is 0 for auctions, 1 for fixed
// price, 2 for stores; endingWindow is 0 for an hour, 1 for a day, 2 for "Whenever". The filter is
// written decoded.
struct SearchUrlCase {
  int listingType, endingWindow;
  bool inDescription;
  const char* marketplace;
  const char* filter;
  const char* sort;
};

// Serves only the TEST_P below. The plain TESTs of the same name derive from testing::Test, and
// the parameterised ones run under the prefix given at instantiation, so both kinds can share the
// name as long as no test name is used twice.
class BrowseSearchUrl : public testing::TestWithParam<SearchUrlCase> {};

TEST_P(BrowseSearchUrl, FiltersAndOrderFollowTheEditor) {
  const auto& c = GetParam();
  Search search;
  search.words = "sony camera";
  search.listingType = c.listingType;
  search.endingWindow = c.endingWindow;
  search.inDescription = c.inDescription;
  // No country is passed, so no itemLocationCountry is expected in the filter.
  const std::string url = browseSearchUrl(endpoint, search, c.marketplace, at("2026-12-17T08:00:00.000Z"));
  // rfind with position 0 matches only at the start, so this asks whether the address begins with
  // the endpoint.
  ASSERT_EQ(url.rfind(endpoint + "?", 0), 0u) << url;
  // The whole list is compared, so a missing, extra or reordered parameter fails too.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"q", "sony camera"}, {"limit", "61"}, {"filter", c.filter}, {"sort", c.sort}};
  EXPECT_EQ(parameters(url), expected) << url;
}

// From 08:00:00 the auction windows end at 09:00:00, at 07:59:59 the next day (a second short of
// 24 hours) and after 300 days. Fixed price looks back instead, by a full hour or a full 24 hours.
// The order of the parts within the filter is checked as well.
INSTANTIATE_TEST_SUITE_P(
    EveryListingTypeAndWindow, BrowseSearchUrl,
    testing::Values(
        // Auctions end from 45 seconds after eBay's time to the end of the window.
        SearchUrlCase{0, 0, false, "EBAY_US",
                      "buyingOptions:{AUCTION},itemEndDate:[2026-12-17T08:00:45.000Z..2026-12-17T09:00:00.000Z]",
                      "endingSoonest"},
        SearchUrlCase{0, 1, false, "EBAY_US",
                      "buyingOptions:{AUCTION},itemEndDate:[2026-12-17T08:00:45.000Z..2026-12-18T07:59:59.000Z]",
                      "endingSoonest"},
        SearchUrlCase{0, 2, true, "EBAY_US",
                      "buyingOptions:{AUCTION},itemEndDate:[2026-12-17T08:00:45.000Z..2027-10-13T08:00:00.000Z],"
                      "searchInDescription:true",
                      "endingSoonest"},
        // Fixed price, newest first, listed within the window.
        SearchUrlCase{1, 0, false, "EBAY_US",
                      "buyingOptions:{FIXED_PRICE},itemStartDate:[2026-12-17T07:00:00.000Z..]", "newlyListed"},
        // "Whenever" sets no bound on a fixed-price listing's start: it runs until cancelled, often for years.
        SearchUrlCase{1, 2, true, "EBAY_GB", "buyingOptions:{FIXED_PRICE},searchInDescription:true",
                      "newlyListed"},
        SearchUrlCase{2, 2, false, "EBAY_DE", "buyingOptions:{FIXED_PRICE},sellerAccountTypes:{BUSINESS}",
                      "newlyListed"},
        // Stores: business sellers where the marketplace knows them, else every fixed-price listing; newest
        // first, as most fixed-price listings have no end.
        SearchUrlCase{2, 1, false, "EBAY_US",
                      "buyingOptions:{FIXED_PRICE},itemStartDate:[2026-12-16T08:00:00.000Z..]", "newlyListed"},
        SearchUrlCase{
            2, 1, false, "EBAY_DE",
            "buyingOptions:{FIXED_PRICE},sellerAccountTypes:{BUSINESS},itemStartDate:[2026-12-16T08:00:00.000Z..]",
            "newlyListed"}));

// Without a refinement the address is the one every search before refinements sent, to the byte.
TEST(BrowseSearchUrl, WithoutARefinementTheAddressIsAsItWas) {
  Search search;
  search.words = "leica m6";
  search.listingType = 1;
  search.endingWindow = 1;
  // Compared undecoded to pin the escaping: a blank becomes %20, not +, and the colons, commas,
  // braces and brackets are escaped, while the dots of the open range stay as they are.
  EXPECT_EQ(
      browseSearchUrl(endpoint, search, "EBAY_US", at("2026-12-17T08:00:00.000Z"), "US"),
      endpoint +
          "?q=leica%20m6&limit=61&filter=buyingOptions%3A%7BFIXED_PRICE%7D%2CitemStartDate%3A%5B2026-12-16T08%3A"
          "00%3A00.000Z..%5D%2CitemLocationCountry%3AUS&sort=newlyListed");
}

// eBay filters by the price range, in the marketplace's currency, and by the condition; the words to leave out
// are left out on our side, from as many items as eBay gives in one call.
TEST(BrowseSearchUrl, TheRefinementsEbayFiltersByAndTheItemsAskedFor) {
  struct Case {
    const char* what;
    Refinements refinements;
    const char* marketplace;
    const char* added; // after the filter of the plain search
    const char* limit;
  };
  // Refinements hold the lowest price, the highest, the condition and the words to leave out.
  // Prices are whole hundredths: 1250 gives 12.50 and 5 gives 0.05. nullopt leaves an end open,
  // whereas 0 is a real bound and is sent as 0.00. Words to leave out add nothing to the filter
  // but raise the limit from 61 to 200.
  const Case cases[] = {
      {"none", {}, "EBAY_US", "", "61"},
      {"both ends",
       {10000, 40000, Condition::Any, {}},
       "EBAY_US",
       ",price:[100.00..400.00],priceCurrency:USD",
       "61"},
      {"the lowest alone",
       {1250, std::nullopt, Condition::Any, {}},
       "EBAY_DE",
       ",price:[12.50..],priceCurrency:EUR",
       "61"},
      {"the highest alone",
       {std::nullopt, 5, Condition::Any, {}},
       "EBAY_GB",
       ",price:[..0.05],priceCurrency:GBP",
       "61"},
      {"a price of nothing", {0, 0, Condition::Any, {}}, "EBAY_CH", ",price:[0.00..0.00],priceCurrency:CHF", "61"},
      {"new", {std::nullopt, std::nullopt, Condition::New, {}}, "EBAY_US", ",conditions:{NEW}", "61"},
      {"used", {std::nullopt, std::nullopt, Condition::Used, {}}, "EBAY_US", ",conditions:{USED}", "61"},
      {"words to leave out", {std::nullopt, std::nullopt, Condition::Any, {"case"}}, "EBAY_US", "", "200"},
      {"all of them",
       {largestPrice, largestPrice, Condition::Used, {"case", "manual"}},
       "EBAY_AU",
       ",price:[99999999.99..99999999.99],priceCurrency:AUD,conditions:{USED}",
       "200"},
  };
  for (const Case& c : cases) {
    Search search;
    search.words = "leica m6";
    // Listing type and window keep their defaults, which the expected filter shows to be auctions
    // and "Whenever".
    search.refinements = c.refinements;
    const auto asked =
        parameters(browseSearchUrl(endpoint, search, c.marketplace, at("2026-12-17T08:00:00.000Z")));
    // Stops here on a wrong count, as positions 1 and 2 are read next.
    ASSERT_EQ(asked.size(), 4u) << c.what;
    EXPECT_EQ(asked[1].second, c.limit) << c.what;
    EXPECT_EQ(asked[2].second,
              "buyingOptions:{AUCTION},itemEndDate:[2026-12-17T08:00:45.000Z..2027-10-13T08:00:00.000Z]" +
                  std::string(c.added))
        << c.what;
    // The count the program works with must match the limit in the address.
    EXPECT_EQ(browseItemsAsked(search), std::stoul(c.limit)) << c.what;
  }
}

TEST(BrowseSearchUrl, ItemsAreLocatedInTheCountryAsked) {
  Search search;
  search.words = "lamp";
  search.inDescription = true;
  const std::string url = browseSearchUrl(endpoint, search, "EBAY_DE", at("2026-12-17T08:00:00.000Z"), "DE");
  // The country comes after the dates and before searchInDescription.
  EXPECT_EQ(parameters(url).at(2).second,
            "buyingOptions:{AUCTION},itemEndDate:[2026-12-17T08:00:45.000Z..2027-10-13T08:00:00.000Z],"
            "itemLocationCountry:DE,searchInDescription:true");
}

TEST(BrowseSearchUrl, TheMarketplacesEbaysSearchServesTheirCountriesAndCurrencies) {
  struct Case {
    const char *marketplace, *country, *currency;
  };
  // The id must match whole and in capitals. Lower case, an empty id or a known id with more text
  // after it gives neither country nor currency.
  const Case cases[] = {
      {"EBAY_US", "US", "USD"},    {"EBAY_GB", "GB", "GBP"},
      {"EBAY_DE", "DE", "EUR"},    {"EBAY_AU", "AU", "AUD"},
      {"EBAY_CA", "CA", "CAD"},    {"EBAY_PL", "PL", "PLN"},
      {"EBAY_MOTORS_US", "", ""},  {"EBAY_JP", "", ""},
      {"ebay_us", "", ""},         {"", "", ""},
      {"EBAY_US\r\nX: 1", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marketplaceCountry(c.marketplace), c.country) << c.marketplace;
    EXPECT_EQ(marketplacePriceCurrency(c.marketplace), c.currency) << c.marketplace;
  }
}

// eBay answers in the marketplace's language; where it has two (Belgium, Canada), eBay picks one unless asked, and
// the user's own is asked for.
TEST(BrowseSearchUrl, EbaysTextsComeInTheMarketplacesLanguageOrTheUsersWhereItHasTwo) {
  struct Case {
    const char *marketplace, *userLanguage, *language;
  };
  // Without a user language Belgium falls back to nl and Canada to en. The user's language counts
  // only if it is exactly one of the marketplace's two, so "f" and "fr-" do not pass for fr. An
  // unknown marketplace gives an empty text whatever the user speaks.
  const Case cases[] = {
      {"EBAY_AT", "", "de-AT"},
      {"EBAY_AU", "", "en-AU"},
      {"EBAY_BE", "", "nl-BE"},
      {"EBAY_CA", "", "en-CA"},
      {"EBAY_CH", "", "de-CH"},
      {"EBAY_DE", "", "de-DE"},
      {"EBAY_ES", "", "es-ES"},
      {"EBAY_FR", "", "fr-FR"},
      {"EBAY_GB", "", "en-GB"},
      {"EBAY_HK", "", "zh-HK"},
      {"EBAY_IE", "", "en-IE"},
      {"EBAY_IT", "", "it-IT"},
      {"EBAY_NL", "", "nl-NL"},
      {"EBAY_PL", "", "pl-PL"},
      {"EBAY_SG", "", "en-SG"},
      {"EBAY_US", "", "en-US"},
      {"EBAY_BE", "fr", "fr-BE"},
      {"EBAY_BE", "nl", "nl-BE"},
      {"EBAY_BE", "en", "nl-BE"},
      {"EBAY_CA", "fr", "fr-CA"},
      {"EBAY_CA", "en", "en-CA"},
      {"EBAY_CA", "de", "en-CA"},
      {"EBAY_CA", "f", "en-CA"},
      {"EBAY_CA", "fr-", "en-CA"},
      // One language only: the user's does not change it.
      {"EBAY_DE", "fr", "de-DE"},
      {"EBAY_CH", "fr", "de-CH"},
      {"EBAY_US", "es", "en-US"},
      {"EBAY_JP", "ja", ""},
      {"ebay_be", "fr", ""},
      {"", "fr", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(marketplaceLanguage(c.marketplace, c.userLanguage), c.language)
        << c.marketplace << " " << c.userLanguage;
}

TEST(BrowseSearchUrl, WordsEbayWouldCutOrRefuseAreToldBeforeSending) {
  const EbayFailure shorten = EbayFailure::WordsTooLong, star = EbayFailure::WordsWithStar,
                    tooShort = EbayFailure::WordTooShort, none = EbayFailure::None;
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "\xC3\xBC"; // 100 characters, 200 bytes
  struct Case {
    std::string words;
    bool inDescription;
    EbayFailure problem;
  };
  // The limit is 100 characters, not bytes: 100 two-byte umlauts pass and one more letter is too
  // long. Where several problems apply the order matters: 120 stars are reported as too long, and
  // a lone star in a description search as a star, not as too short.
  const Case cases[] = {
      {"camera", false, none},
      {std::string(100, 'a'), false, none},
      {umlauts, false, none},
      {std::string(101, 'a'), false, shorten},
      {umlauts + "x", false, shorten},
      {"cam*", false, star},
      {"*", false, star},
      {std::string(120, '*'), false, shorten},
      // eBay looks in the descriptions only for a q longer than one character, the blanks around it aside.
      {"a", false, none},
      {"a", true, tooShort},
      {" 7  ", true, tooShort},
      {"\xC3\xBC", true, tooShort}, // one character of two bytes
      {"ab", true, none},
      {"a b", true, none},
      {"\xC3\xBC\xC3\xBC", true, none},
      {"*", true, star},
  };
  for (const Case& c : cases) {
    Search search;
    search.words = c.words;
    search.inDescription = c.inDescription;
    EXPECT_EQ(browseWordsProblem(search), c.problem) << c.words << " " << c.inDescription;
  }
}

TEST(BrowseSearchUrl, TheWordsTravelAsTypedWhateverTheyHold) {
  // The closing & in each expected text shows that the value ends there. Blanks are neither
  // trimmed nor merged.
  const std::pair<const char*, const char*> words[] = {
      {"AT&T phone", "q=AT%26T%20phone&"},
      {"c++ book", "q=c%2B%2B%20book&"},
      {"#1 fan 100%", "q=%231%20fan%20100%25&"},
      {"  two  blanks ", "q=%20%20two%20%20blanks%20&"},
      {"日本製 Seiko", "q=%E6%97%A5%E6%9C%AC%E8%A3%BD%20Seiko&"},
      {"a=b&limit=200", "q=a%3Db%26limit%3D200&"},
  };
  for (const auto& [typed, encoded] : words) {
    Search search;
    search.words = typed;
    const std::string url = browseSearchUrl(endpoint, search, "EBAY_US", at("2026-12-17T08:00:00.000Z"));
    EXPECT_NE(url.find(std::string("?") + encoded), std::string::npos) << url;
    EXPECT_EQ(parameters(url).front().second, typed);
    // An & left unescaped in the words would show up as a fifth parameter, such as a second limit.
    EXPECT_EQ(parameters(url).size(), 4u) << url;
  }
}

TEST(BrowseToken, TheRequestCarriesTheKeysInABasicAuthorisation) {
  const auto lines = tokenHeaderLines("App-1D", "Cert:Secret");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Content-Type:application/x-www-form-urlencoded");
  // Key and secret are joined by a colon and then encoded as Base64. The secret here has a colon
  // of its own, which must stay as it is.
  EXPECT_EQ(lines[1], "Authorization:Basic " + QByteArray("App-1D:Cert:Secret").toBase64().toStdString());
  EXPECT_EQ(tokenRequestBody(),
            "grant_type=client_credentials&scope=https%3A%2F%2Fapi.ebay.com%2Foauth%2Fapi_scope");
  // The token goes into its header unescaped, ^ and # included.
  EXPECT_EQ(searchHeaderLines("v^1.1#i^1", "EBAY_GB"),
            (std::vector<std::string>{"Authorization:Bearer v^1.1#i^1", "X-EBAY-C-MARKETPLACE-ID:EBAY_GB",
                                      "Accept:application/json", "Accept-Language:en-GB"}));
  EXPECT_EQ(searchHeaderLines("t", "EBAY_BE", "fr").back(), "Accept-Language:fr-BE");
  // A marketplace eBay's search does not serve has no language of its own to ask for.
  EXPECT_EQ(searchHeaderLines("t", "EBAY_JP", "ja").size(), 3u);
}

TEST(BrowseToken, OnlyATokenThatCanTravelInAHeaderIsTaken) {
  const auto good = readTokenAnswer(
      R"({"access_token":"v^1.1#i^1#p^1#r^0#I^3#f^0#t^H4sI=","expires_in":7200,"token_type":"Application Access Token"})");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->accessToken, "v^1.1#i^1#p^1#r^0#I^3#f^0#t^H4sI=");
  EXPECT_EQ(good->expiresIn, std::chrono::seconds(7200));
  // In these raw strings \r\n is a JSON escape, so the token read from it would hold a real line
  // break and end its header early. A blank or an empty token is refused too, and so is a lifetime
  // that is missing, negative or written as a string.
  for (const char* bad :
       {R"({"access_token":"abc\r\nX-Evil: 1","expires_in":7200})",
        R"({"access_token":"two words","expires_in":7200})", R"({"access_token":"","expires_in":7200})",
        R"({"access_token":"abc"})", R"({"access_token":"abc","expires_in":-5})",
        R"({"access_token":"abc","expires_in":"7200"})", R"({"access_token":7,"expires_in":7200})", "[]",
        "not json", ""})
    EXPECT_FALSE(readTokenAnswer(bad)) << bad;
}

TEST(HttpDate, ReadsTheThreeFormsHttpAllowsAndNothingElse) {
  const std::pair<const char*, const char*> good[] = {
      {"Thu, 17 Dec 2026 08:24:52 GMT", "2026-12-17T08:24:52.000Z"},
      {"Sat, 29 Feb 2020 23:59:59 GMT", "2020-02-29T23:59:59.000Z"},
      // RFC 850: a two-digit year, the weekday in full.
      {"Thursday, 17-Dec-26 08:24:52 GMT", "2026-12-17T08:24:52.000Z"},
      {"Wednesday, 09-Nov-94 08:49:37 GMT", "1994-11-09T08:49:37.000Z"},
      {"Saturday, 01-Jan-00 00:00:00 GMT", "2000-01-01T00:00:00.000Z"},
      // asctime: no zone, the day padded with a blank.
      {"Thu Dec 17 08:24:52 2026", "2026-12-17T08:24:52.000Z"},
      {"Sun Nov  6 08:49:37 1994", "1994-11-06T08:49:37.000Z"},
  };
  for (const auto& [header, time] : good) EXPECT_EQ(parseHttpDate(header), parseEbayTime(time)) << header;
  // A round trip: what httpDate writes, parseHttpDate must read back. 1797465600 seconds are 20804
  // whole days after the start of 1970, hence midnight.
  EXPECT_EQ(parseHttpDate(httpDate(std::chrono::system_clock::from_time_t(1797465600))),
            parseEbayTime("2026-12-17T00:00:00.000Z"));
  // Among these are days that do not exist (30 February, 31 June), hour 25, the letter O for a
  // zero, and years of the wrong length for their form. "Thu Dec 6 08:24:52 2026 " has the 24
  // characters of a proper asctime date, so checking the length alone would not refuse it.
  for (const char* bad :
       {"", "Thu, 17 Dec 2026 08:24:52 UTC", "Thu, 17 Dez 2026 08:24:52 GMT", "Thu, 17 Dec 2026 8:24:52 GMT",
        "Thu, 30 Feb 2026 08:24:52 GMT", "Thu, 17 Dec 2026 25:24:52 GMT", "Thu, 1O Dec 2O26 O8:24:52 GMT",
        "Thursday, 17-Dec-2026 08:24:52 GMT", "Thursday, 17-Dec-26 08:24:52 UTC",
        "Thursday, 17 Dec 26 08:24:52 GMT", "Thu Dec 17 08:24:52 26", "Thu Dec 6 08:24:52 2026 ",
        "Thu Dec 17 08-24-52 2026", "Thu Dex 17 08:24:52 2026", "Thursday, 31-Jun-26 08:24:52 GMT"})
    EXPECT_FALSE(parseHttpDate(bad)) << bad;
}
