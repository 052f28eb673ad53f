// The window through eBay's Browse API against the sandbox: the same road, rows and status texts as
// through the Trading API, and each failure of today's eBay with its own words.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "ebay/datetime.h"
#include "support/guitest.h"
#include "support/numericlocale.h"

using namespace std::chrono_literals;

namespace {

const char* const keysRefused = "eBay did not accept the application keys, click here to try again";
const char* const couldNotConnect = "Could not connect to eBay, click here to try again";
const char* const searchFailed = "Could not connect to eBay, please try again";
const char* const callLimit = "eBay's call limit is reached, please try again later";

struct BrowseSandbox : SandboxForTests {
  explicit BrowseSandbox(Road road = Road::Tls) : SandboxForTests(road, 3000, "browse") {}
};

const CatalogueItem& item(Sandbox& sandbox, const QString& id) {
  for (const auto& candidate : sandbox.catalogue().items())
    if (QString::fromStdString(candidate.itemId) == id) return candidate;
  throw std::logic_error("no item " + id.toStdString());
}

} // namespace

TEST(BrowseWindow, TheRoadOfOneSearch) {
  BrowseSandbox sandbox;
  const SandboxTime now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 9h;
  sandbox->setClock(now);
  auto form = startedWindow(sandbox.options());
  // eBay's time came with the token.
  EXPECT_NEAR(ebayNow, *parseebaytime("2026-12-17T09:00:00.000Z"), 5 * oneSecond);
  EXPECT_EQ(sandbox.callsReceived("token"), 1);
  StatusLog log(*form);
  auto* grid = control<QTableWidget>(*form, "auctionList");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));

  CatalogueQuery query;
  query.words = "camera";
  query.buyingOptions = {"AUCTION"};
  query.country.clear();
  query.endFrom = now + 45s;
  query.endTo = now + 300 * 24h;
  QStringList ids;
  for (const auto* found : sandbox->catalogue().search(query, now))
    if (ids.size() < 50) ids << QString::fromStdString(found->itemId);
  ASSERT_EQ(ids.size(), 50);
  EXPECT_EQ(column(grid, 0), ids);
  EXPECT_EQ(log.texts,
            (std::vector<std::string>{"Connecting to eBay.......", "Searching eBay..... ", "Processing results",
                                      "There are 50 results - click an item and press the button ->"}));
  // Each price in its own currency, never a dollar sign on euros.
  int foreign = 0;
  for (int r = 1; r <= ids.size(); ++r) {
    const CatalogueItem& listed = item(*sandbox.sandbox, ids[r - 1]);
    const QString amount = QString::asprintf("%ld.%02ld", listed.priceCents / 100, listed.priceCents % 100);
    const QString expected =
        listed.currency == "USD" ? "$" + amount : QString::fromStdString(listed.currency) + " " + amount;
    EXPECT_EQ(grid->item(r, 2)->text(), expected) << listed.itemId;
    // The column keeps its width; a price too long for it is shown whole when pointed at.
    if (expected.size() >= 10) {
      EXPECT_EQ(shownTip(grid->item(r, 2)->toolTip()), expected) << listed.itemId;
    }
    EXPECT_EQ(grid->item(r, 3)->text(), QString::number(listed.bidCount));
    foreign += listed.currency != "USD";
  }
  EXPECT_GT(foreign, 3);

  const HttpRequest request = sandbox->requests().back();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target.rfind(
                "/buy/browse/v1/item_summary/search?q=camera&limit=61&filter=buyingOptions%3A%7BAUCTION%7D", 0),
            0u)
      << request.target;
  EXPECT_EQ(request.header("X-EBAY-C-MARKETPLACE-ID"), "EBAY_US");
  // A second search uses the same token.
  search(*form, "watch");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(sandbox.callsReceived("token"), 1);
  EXPECT_EQ(sandbox.callsReceived("search"), 2);
  // Nothing of the Trading API was asked.
  EXPECT_EQ(sandbox.callsReceived("GeteBayOfficialTime") + sandbox.callsReceived("GetSearchResults"), 0);
}

TEST(BrowseWindow, ListingTypesAndTheSearchInDescriptions) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "auctionList");
  // The search in descriptions is the Browse API's own filter: the box stays usable.
  control<QLineEdit>(*form, "Edit2")->setText("watch");
  ASSERT_TRUE(control<QCheckBox>(*form, "cbxDescription")->isEnabled());
  control<QCheckBox>(*form, "cbxDescription")->setChecked(true);
  const std::pair<int, const char*> cases[] = {{1, "sort=newlyListed"}, {2, "sort=endingSoonest"}};
  for (const auto& [listing, sort] : cases) {
    control<TRadioGroup>(*form, "rdgbin")->findChildren<QRadioButton*>().at(listing)->click();
    control<QPushButton>(*form, "Button4")->click();
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    const std::string target = sandbox->requests().back().target;
    EXPECT_NE(target.find("buyingOptions%3A%7BFIXED_PRICE%7D"), std::string::npos) << target;
    EXPECT_NE(target.find("searchInDescription%3Atrue"), std::string::npos) << target;
    EXPECT_NE(target.find(sort), std::string::npos) << target;
    EXPECT_EQ(grid->item(0, 4)->text(), "Started");
    ASSERT_GT(column(grid, 0).size(), 5);
    // Fixed-price listings, and auctions that still offer Buy It Now.
    for (const QString& buyItNow : column(grid, 5))
      EXPECT_TRUE(buyItNow.startsWith('$') || buyItNow.contains(' ')) << buyItNow.toStdString();
  }
}

TEST(BrowseWindow, TheTokenRefusedAtStartSaysSoAndAClickRetries) {
  struct Case {
    Fault fault;
    const char* text;
  };
  for (const Case c : {Case{Fault::RefusedKeys, keysRefused}, Case{Fault::Http500, couldNotConnect},
                       Case{Fault::MissingTimestamp, couldNotConnect}, Case{Fault::Garbage, couldNotConnect},
                       Case{Fault::CallLimit, couldNotConnect}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    BrowseSandbox sandbox;
    resetSharedState();
    sandbox->setFault(c.fault, "token");
    TForm1 form(sandbox.options());
    form.show();
    ASSERT_TRUE(waitUntil([&] { return status(form) == c.text; }, 5s)) << status(form).toStdString();
    EXPECT_TRUE(timeSyncFailed);
    EXPECT_FALSE(control<QLineEdit>(form, "Edit2")->isEnabled());
    sandbox->setFault(Fault::None);
    runFor(250ms);
    clickStatusLine(form);
    ASSERT_TRUE(waitUntil([&] { return status(form) == "Welcome to Trovadex!"; }));
    form.close();
    form.waitForThreads();
  }
}

TEST(BrowseWindow, EachFailureOfASearchHasItsWordsAndKeepsTheRows) {
  BrowseSandbox sandbox;
  Captured captured;
  auto form = startedWindow(sandbox.options());
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  const std::vector<Tferg> before = searchList->slot(1).results;
  ASSERT_FALSE(before.empty());
  const std::pair<Fault, const char*> cases[] = {
      {Fault::CallLimit, callLimit},       {Fault::Http500, searchFailed},        {Fault::EbayError, searchFailed},
      {Fault::Hang, searchFailed},         {Fault::CloseMidAnswer, searchFailed}, {Fault::Garbage, searchFailed},
      {Fault::ExpiredToken, searchFailed},
  };
  for (const auto& [fault, text] : cases) {
    sandbox->setFault(fault, "search");
    search(*form, "watch");
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }, 5s)) << static_cast<int>(fault);
    EXPECT_EQ(status(*form), text) << static_cast<int>(fault);
    EXPECT_EQ(searchList->slot(1).results, before);
    EXPECT_TRUE(timeSynced);
  }
  // A token that expired is renewed, unseen.
  sandbox->setFault(Fault::None);
  sandbox->expireTokens();
  const int tokens = sandbox.callsReceived("token");
  search(*form, "watch");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There"); }));
  EXPECT_EQ(sandbox.callsReceived("token"), tokens + 1);
  EXPECT_NE(searchList->slot(1).results, before);
  // Keys refused when the token is renewed for a search: said as at the start, and a click asks again.
  sandbox->expireTokens();
  sandbox->setFault(Fault::RefusedKeys, "token");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return status(*form) == keysRefused; }, 5s)) << status(*form).toStdString();
  EXPECT_FALSE(searchRequested);
  EXPECT_TRUE(control<QPushButton>(*form, "Button3")->isEnabled());
  sandbox->setFault(Fault::None);
  clickStatusLine(*form);
  ASSERT_TRUE(waitUntil([&] { return status(*form) == "Welcome to Trovadex!"; }));
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There"); }));
  EXPECT_TRUE(captured.errors.empty());
}

TEST(BrowseWindow, ItemsWithMissingFieldsOrABadPriceEndInAnOrderlyWay) {
  BrowseSandbox sandbox;
  Captured captured;
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "auctionList");
  sandbox->setFault(Fault::MissingElements, "search");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_TRUE(status(*form).startsWith("There are")) << status(*form).toStdString();
  EXPECT_TRUE(captured.errors.empty());
  // Every third item had no id and is dropped; the others show what they have.
  const QStringList ids = column(grid, 0);
  EXPECT_FALSE(ids.contains(""));
  EXPECT_TRUE(column(grid, 1).contains(""));
  EXPECT_TRUE(column(grid, 2).contains(""));

  sandbox->setFault(Fault::BadPrice, "search");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find(column(grid, 0).at(0).toStdString()), std::string::npos) << captured.errors[0];
  EXPECT_EQ(grid->item(1, 2)->text(), "");
  // No items at all.
  sandbox->setFault(Fault::None);
  search(*form, "zzzqqq");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(status(*form), "There were no results for this search item");
}

// A desktop in German: the C library writes and reads numbers with a comma once the window runs.
TEST(BrowseWindow, PricesAreRightInADecimalCommaLocale) {
  BrowseSandbox sandbox;
  const NumericLocale german(decimalCommaLocale);
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "auctionList");
  for (int listing : {0, 1}) {
    control<QLineEdit>(*form, "Edit2")->setText("e");
    control<TRadioGroup>(*form, "rdgbin")->findChildren<QRadioButton*>().at(listing)->click();
    control<QPushButton>(*form, "Button4")->click();
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    ASSERT_EQ(column(grid, 0).size(), 50);
    const QRegularExpression shown("^(\\$|[A-Z]{3} )[0-9]+\\.[0-9]{2}$");
    int foreign = 0;
    for (int r = 1; r <= 50; ++r) {
      const QString current = grid->item(r, 2)->text(), buyItNow = grid->item(r, 5)->text();
      for (const QString& price : {current, buyItNow})
        EXPECT_TRUE(price == "------" || shown.match(price).hasMatch()) << price.toStdString();
      foreign += !current.startsWith('$') && current != "------";
      foreign += !buyItNow.startsWith('$') && buyItNow != "------";
      EXPECT_FALSE(grid->item(r, 4)->text().contains(','));
    }
    EXPECT_GT(foreign, 2) << listing;
  }
}
