// Refined searches by both ways to eBay against the sandbox over TLS: the Browse API's request eBay takes whole
// (no filter dropped) and the items it gives within the refinements; the Trading API's rows kept within them.
#include <QString>
#include <gtest/gtest.h>

#include "core/ebay/browse/browseapi.h"
#include "core/ebay/datetime.h"
#include "core/ebay/trading/tradingapi.h"
#include "sandbox/browseapi.h"
#include "support/sandboxfixture.h"

namespace {

// One set of refinements with a name for the failure messages; both ways to eBay are run over the
// same table.
struct Refined {
  const char* what;
  // Prices are in cents, lowest first, then the condition and the words to leave out: 2000 and
  // 20000 stand for 20.00 to 200.00.
  Refinements refinements;
  const char* filter; // what the Browse request's filter ends with, after the items' country
};

// A missing end leaves its side of the range empty, as in [500.00..]. Words to leave out add
// nothing to the filter, so that row expects it to end with the country.
const Refined refinedSearches[] = {
    {"a price range", {2000, 20000, Condition::Any, {}}, ",price:[20.00..200.00],priceCurrency:USD"},
    {"a lowest price", {50000, std::nullopt, Condition::Any, {}}, ",price:[500.00..],priceCurrency:USD"},
    {"a highest price", {std::nullopt, 1000, Condition::Any, {}}, ",price:[..10.00],priceCurrency:USD"},
    {"new", {std::nullopt, std::nullopt, Condition::New, {}}, ",conditions:{NEW}"},
    {"used", {std::nullopt, std::nullopt, Condition::Used, {}}, ",conditions:{USED}"},
    {"words to leave out",
     {std::nullopt, std::nullopt, Condition::Any, {"vintage", "Nikon"}},
     ",itemLocationCountry:US"},
};

// Rounds instead of truncating, because 19.99 * 100 falls just below 1999 in a double and would
// become 1998. An empty price gives no value, which is kept apart from a price of zero.
std::optional<std::int64_t> cents(const std::string& price) {
  const double value = QString::fromStdString(price).toDouble();
  return price.empty() ? std::nullopt : std::optional<std::int64_t>(std::llround(value * 100));
}

// The ASSERT inside needs a function returning void and leaves only this helper: the caller's loop
// goes on with the next item.
void expectWithin(const EbayItem& item, const Refinements& refinements, const std::string& what) {
  if (refinements.hasPriceRange()) {
    const auto price = cents(item.currentPrice);
    ASSERT_TRUE(price) << what << " " << item.itemId;
    // A missing end is replaced by the widest one, so both comparisons can run for a range open on
    // one side: {50000, none} is checked from 50000 up to largestPrice.
    EXPECT_GE(*price, refinements.lowestPrice.value_or(0)) << what << " " << item.itemId;
    EXPECT_LE(*price, refinements.highestPrice.value_or(largestPrice)) << what << " " << item.itemId;
  }
  EXPECT_FALSE(LeftOutWords(refinements.leaveOut).leaveOut(item.title)) << what << " " << item.title;
}

} // namespace

TEST(RefinedSearches, TheBrowseApiAsksEbayForWhatEbayFiltersAndLeavesOutTheRest) {
  LoopbackSandbox loopback;
  BrowseApi api({loopback.browse(), "US", 0, std::nullopt, CallTally()}, LoopbackSandbox::quick());
  // The search gets the sandbox's clock, not the machine's, so both sides agree on which listings
  // are running.
  const double now = *parseEbayTime(ebayTimestamp(loopback.sandbox->now()));
  for (const int listingType : {0, 1}) {
    for (const Refined& refined : refinedSearches) {
      Search search;
      search.words = "e";
      search.listingType = listingType;
      search.refinements = refined.refinements;
      const EbayOutcome outcome = api.search(search, now);
      ASSERT_TRUE(outcome.ok()) << refined.what;
      EXPECT_EQ(outcome.widened, "") << refined.what << ": eBay dropped none of it";
      ASSERT_FALSE(outcome.items.empty()) << refined.what;
      // The newest request is taken to be the search just made, so nothing else may be sent to the
      // sandbox between the search and this line.
      const HttpRequest asked = loopback.sandbox->requests().back();
      const std::string query = formDecode(asked.target.substr(asked.target.find('?') + 1));
      // The query is decoded first, so brackets and commas compare as plain characters. The 7 is
      // the length of "filter=", and the cut relies on "&sort=" coming after the filter.
      const std::string filter =
          query.substr(query.find("filter=") + 7, query.find("&sort=") - query.find("filter=") - 7);
      EXPECT_TRUE(filter.ends_with(refined.filter)) << refined.what << ": " << filter;
      // Words to leave out are not part of eBay's filter and cost items after the answer has come,
      // so such a search asks for 200 items instead of 61.
      EXPECT_NE(query.find(refined.refinements.leaveOut.empty() ? "&limit=61&" : "&limit=200&"), std::string::npos)
          << query;
      for (const EbayItem& item : outcome.items) {
        expectWithin(item, refined.refinements, refined.what);
        // The condition is looked up by item ID in the sandbox's own catalogue; with Any there is
        // nothing to compare.
        if (refined.refinements.condition == Condition::Any) continue;
        const auto& all = loopback.sandbox->catalogue().items();
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const CatalogueItem& c) { return c.itemId == item.itemId; });
        ASSERT_NE(found, all.end());
        // One comparison covers both conditions: for New isNew() must be true, for Used it must be
        // false.
        EXPECT_EQ(found->isNew(), refined.refinements.condition == Condition::New) << item.itemId;
      }
    }
  }
}

TEST(RefinedSearches, TheTradingApiKeepsTheRowsWithinThemAndRefusesACondition) {
  LoopbackSandbox loopback;
  TradingApi api({loopback.trading(), loopback.account.authToken, "US", "USD", 0}, LoopbackSandbox::quick());
  const double now = *parseEbayTime(ebayTimestamp(loopback.sandbox->now()));
  for (const int listingType : {0, 1}) {
    Search plain;
    plain.words = "e";
    plain.listingType = listingType;
    // The unrefined search gives the count to beat. Each refined search must return strictly fewer
    // items, so the catalogue needs some outside every range and some with the words to leave out.
    const std::size_t all = api.search(plain, now).items.size();
    for (const Refined& refined : refinedSearches) {
      Search search = plain;
      search.refinements = refined.refinements;
      const EbayOutcome outcome = api.search(search, now);
      // Has to come before the check for success, since a condition makes this search fail by
      // design instead of being ignored.
      if (refined.refinements.condition != Condition::Any) {
        EXPECT_EQ(outcome.failure, EbayFailure::ConditionUnavailable) << refined.what;
        continue;
      }
      ASSERT_TRUE(outcome.ok()) << refined.what;
      EXPECT_LT(outcome.items.size(), all) << refined.what;
      for (const EbayItem& item : outcome.items) expectWithin(item, refined.refinements, refined.what);
    }
  }
}
