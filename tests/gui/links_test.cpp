// Opening items and pages in the browser, and the about panel. eBay's answers are the test's own, listing items
// with the addresses it names.
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "support/cannedanswers.h"
#include "support/guitest.h"
#include "support/heldcalls.h"

namespace {

const std::string itemUrl = "https://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=110011443876&rd=1";
const std::string refused = "Trovadex opens only eBay's own pages, over https: ";

// The links part of the configuration file, read at the window's creation.
void configureLinks(SandboxForTests& sandbox, const std::string& lines) {
  const QString path = sandbox.folder.filePath("links.conf");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(QByteArray::fromStdString("[links]\n" + lines));
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  sandbox.settings["TROVADEX_CONFIG"] = path.toStdString();
}

void chooseRow(MainWindow& form, int row) {
  auto* grid = control<QTableWidget>(form, "resultsGrid");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
}

// A window whose searches find what the test lists.
struct LinksWindow {
  SandboxForTests sandbox{Road::InProcess, 3000, "browse"};
  std::shared_ptr<CannedAnswers> canned = std::make_shared<CannedAnswers>();

  std::unique_ptr<MainWindow> start() { return startedWindow(cannedOptions(sandbox.options(), canned)); }
  void showItems(MainWindow& form, const std::vector<ListedItem>& items) {
    canned->set("search", 200, searchAnswer(items));
    search(form, "anything");
    EXPECT_TRUE(waitUntil([&] { return searchOver(form); }));
  }
};

} // namespace

TEST(Links, TheWholeItemAddressBecomesTheAffiliateLinksLocValue) {
  LinksWindow links;
  configureLinks(links.sandbox,
                 "itemLinkPrefix=https://rover.ebay.com/rover/1/711-53200-19255-0/1?campid=7&loc=\n");
  Captured captured;
  auto form = links.start();
  links.showItems(*form, {{"1", "https://www.ebay.com/itm/1"}, {"2", itemUrl}});
  chooseRow(*form, 2);
  QTest::mouseClick(control<QPushButton>(*form, "viewButton"), Qt::LeftButton);
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 1)).center());
  const std::string expected = "https://rover.ebay.com/rover/1/711-53200-19255-0/"
                               "1?campid=7&loc=https%3A%2F%2Fcgi.ebay.com%2Fws%2FeBayISAPI.dll%3F"
                               "ViewItem%26item%3D110011443876%26rd%3D1";
  EXPECT_EQ(captured.opened, (std::vector<std::string>{expected, expected}));
  EXPECT_TRUE(captured.errors.empty());
}

// An address from eBay's answer opens only when it is one of eBay's own pages; a hostile one opens nothing, and
// the user is told why. An item without an address opens nothing and says nothing.
TEST(Links, OnlyEbaysOwnPagesOpenAndTheOthersSayWhy) {
  LinksWindow links;
  Captured captured;
  auto form = links.start();
  const std::string hostile[] = {"https://www.ebay.com@evil.example/itm/1",
                                 "https://www.ebay.com.evil.example/itm/1", "http://www.ebay.com/itm/1",
                                 "file:///etc/passwd", "/usr/bin/xterm"};
  std::vector<ListedItem> rows = {{"1", itemUrl}, {"2", ""}};
  for (const std::string& address : hostile) rows.push_back({std::to_string(rows.size() + 1), address});
  links.showItems(*form, rows);
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    chooseRow(*form, r);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 1)).center());
  }
  EXPECT_EQ(captured.opened, std::vector<std::string>{itemUrl});
  ASSERT_EQ(captured.errors.size(), std::size(hostile));
  for (std::size_t i = 0; i < std::size(hostile); ++i)
    EXPECT_EQ(captured.errors[i],
              refused + "this item's address is not one of them, so it was not opened (" + hostile[i] + ").");
}

// The address opened is checked whole: a link prefix that leads elsewhere than eBay opens no item, and the message
// names the setting.
TEST(Links, APrefixThatLeadsElsewhereOpensNothing) {
  LinksWindow links;
  configureLinks(links.sandbox, "itemLinkPrefix=https://aff.example/click?id=7&loc=\n");
  Captured captured;
  auto form = links.start();
  links.showItems(*form, {{"1", itemUrl}});
  chooseRow(*form, 1);
  control<QPushButton>(*form, "viewButton")->click();
  EXPECT_TRUE(captured.opened.empty());
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("itemLinkPrefix in the [links] part of the configuration file"),
            std::string::npos)
      << captured.errors[0];
}

// No page of eBay's has an address of kilobytes: one that long is refused with the usual box before a browser is
// started with it (which would fail, unseen, for an address longer than a command line takes).
TEST(Links, AnAddressTooLongForAnyPageOfEbaysIsRefused) {
  LinksWindow links;
  Captured captured;
  auto form = links.start();
  const std::string huge = "https://www.ebay.com/itm/1?" + std::string(200000, 'a');
  links.showItems(*form, {{"1", huge}});
  chooseRow(*form, 1);
  control<QPushButton>(*form, "viewButton")->click();
  EXPECT_TRUE(captured.opened.empty());
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_TRUE(captured.errors[0].starts_with(refused + "this item's address is too long to be one of them, so it "
                                                       "was not opened (https://www.ebay.com/itm/1?aaa"))
      << captured.errors[0].substr(0, 300);
  EXPECT_LT(captured.errors[0].size(), 400u);
}

// A page the desktop cannot open (no browser, or none that starts) is told in the status line, for every link.
TEST(Links, APageThatCannotBeOpenedIsTold) {
  LinksWindow links;
  Captured captured;
  captured.browserOpens = false;
  auto form = links.start();
  links.showItems(*form, {{"1", itemUrl}});
  QSignalSpy said(form.get(), &MainWindow::statusChanged);
  const std::function<void()> opens[] = {
      [&] {
        chooseRow(*form, 1);
        control<QPushButton>(*form, "viewButton")->click();
      },
      [&] { control<QAction>(*form, "registerAtEbayAction")->trigger(); },
      [&] { QTest::mouseClick(control<QWidget>(*form, "makerLink"), Qt::LeftButton); },
  };
  for (const auto& open : opens) {
    said.clear();
    open();
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said[0][0].toString(), "Could not open the page in your web browser");
  }
  EXPECT_EQ(captured.opened.size(), std::size(opens));
  EXPECT_TRUE(captured.errors.empty());
}

TEST(Links, NothingOpensBeforeEbaysTimeOrWithoutItems) {
  SandboxForTests sandbox{Road::InProcess};
  const auto calls = std::make_shared<HeldCalls>();
  Captured captured;
  auto form = startedWindow(holding(sandbox.options(), calls));
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  // No items yet: the grid's lone row double-clicked.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  chooseRow(*form, 1);
  // eBay's time being fetched again.
  calls->hold("GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("GeteBayOfficialTime") == 1; }));
  control<QPushButton>(*form, "viewButton")->click();
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
  EXPECT_TRUE(captured.opened.empty());
  EXPECT_TRUE(captured.errors.empty());
  calls->release("GeteBayOfficialTime");
  ASSERT_TRUE(waitUntil([&] { return status(*form) != "Please wait - synchronising time with eBay........"; }));
  control<QPushButton>(*form, "viewButton")->click();
  EXPECT_EQ(captured.opened.size(), 1u);
}

TEST(Links, AViewWithoutAChosenRowIsReported) {
  LinksWindow links;
  Captured captured;
  auto form = links.start();
  links.showItems(*form, {{"1", itemUrl}, {"2", itemUrl}, {"3", itemUrl}});
  control<QPushButton>(*form, "viewButton")->click();
  // A row left over from a longer list names no item either.
  chooseRow(*form, 3);
  links.showItems(*form, {{"1", itemUrl}});
  control<QPushButton>(*form, "viewButton")->click();
  const std::string report =
      "There has been an error(std::out_of_range-launch browser), please email support@halvern.example";
  EXPECT_EQ(captured.errors, (std::vector<std::string>{report, report}));
  EXPECT_TRUE(captured.opened.empty());
}

TEST(Links, TheFixedPagesOpenFromTheirControls) {
  SandboxForTests sandbox{Road::InProcess};
  configureLinks(sandbox,
                 "homeLinkUrl=https://home.example/\nproductPageUrl=http://maker.example/page.php?9999\n");
  Captured captured;
  auto form = startedWindow(sandbox.options());
  control<QAction>(*form, "aboutAction")->trigger();
  for (const char* name : {"upgradeLink", "makerLink", "aboutMascot", "makerLogo", "ebayBadge"})
    QTest::mouseClick(control<QWidget>(*form, name), Qt::LeftButton);
  QTest::mouseClick(control<QTextEdit>(*form, "aboutTextBox")->viewport(), Qt::LeftButton);
  control<QAction>(*form, "registerAtEbayAction")->trigger();
  const std::string product = "http://maker.example/page.php?9999", home = "https://home.example/";
  EXPECT_EQ(captured.opened, (std::vector<std::string>{product, product, product, product, home, product, home}));
}

TEST(Links, TheAboutPanelShowsAndHides) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = startedWindow(sandbox.options());
  auto* panel = control<QFrame>(*form, "aboutPanel");
  EXPECT_FALSE(panel->isVisible());
  auto* about = control<QAction>(*form, "aboutAction");
  about->trigger();
  about->trigger();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->geometry(), QRect(40, 8, 443, 320));
  const QString text = control<QTextEdit>(*form, "aboutTextBox")->toPlainText();
  EXPECT_TRUE(text.startsWith("Trovadex Free"));
  EXPECT_TRUE(text.contains("CLICK HERE"));
  EXPECT_TRUE(text.contains("affiliate"));
  // Drawn once the window has been, since the panel is closed at the start.
  EXPECT_FALSE(control<QLabel>(*form, "makerLogo")->pixmap().isNull());
  QTest::mouseClick(control<QPushButton>(*form, "aboutCloseButton"), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
}
