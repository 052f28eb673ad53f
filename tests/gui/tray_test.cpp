// Hiding into the tray and coming back: headless the desktop has no tray, so the window minimises; a window told
// that there is one takes the tray's path, and the test clicks its icon and its notification as the desktop would.
#include <QCheckBox>
#include <QDBusConnection>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "gui/tray.h"
#include "gui/workers/guicall.h"
#include "support/guitest.h"
#include "support/heldcalls.h"
#include "support/privatebus.h"

using namespace std::chrono_literals;

namespace {
bool hidden(const MainWindow& form) { return form.isMinimized() || !form.isVisible(); }

std::unique_ptr<MainWindow> windowWithATray(const SandboxForTests& sandbox) {
  MainWindow::Options options = quickOptions();
  options.trayAvailable = true;
  return startedWindow(sandbox.options(options));
}

void hide(MainWindow& form) { QTest::mouseClick(control<QPushButton>(form, "hideButton"), Qt::LeftButton); }
} // namespace

TEST(Tray, HideThenALeftClickBringsTheWindowBack) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = windowWithATray(sandbox);
  hide(*form);
  EXPECT_TRUE(hidden(*form));
  for (auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick,
                      QSystemTrayIcon::Unknown}) {
    Q_EMIT trayIcon(*form)->activated(reason);
    EXPECT_TRUE(hidden(*form));
    EXPECT_TRUE(trayIconShown(*form));
  }
  Q_EMIT trayIcon(*form)->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(hidden(*form));
  EXPECT_FALSE(trayIconShown(*form));
}

TEST(Tray, HidingAndRestoringAgainStartsNothingTwice) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = startedWindow(sandbox.options());
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  const QThread* mascot = worker(*form, "mascotWorker");
  const QThread* searching = worker(*form, "searchWorker");
  for (int i = 0; i < 4; ++i) {
    hide(*form);
    EXPECT_TRUE(form->isMinimized());
    form->showNormal(); // from the taskbar
    EXPECT_FALSE(hidden(*form));
  }
  EXPECT_EQ(worker(*form, "mascotWorker"), mascot);
  EXPECT_EQ(worker(*form, "searchWorker"), searching);
  EXPECT_FALSE(timeSyncRequested);
  EXPECT_EQ(status(*form), "Welcome to Trovadex!");
}

TEST(Tray, AWorkerBringsTheWindowBackThroughTheWindowsThread) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = startedWindow(sandbox.options());
  hide(*form);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    runOnGui([&] { form->bringBack(); });
    done = true;
  });
  ASSERT_TRUE(waitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_FALSE(hidden(*form));
}

TEST(Tray, TheHideButtonIsGreyWhileASearchIsRequested) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setFault(Fault::Hang, "GetSearchResults");
  auto form = startedWindow(sandbox.options());
  auto* hideButton = control<QPushButton>(*form, "hideButton");
  control<QLineEdit>(*form, "searchWordsEdit")->setText("lamp");
  control<QPushButton>(*form, "searchNowButton")->click();
  EXPECT_FALSE(hideButton->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return hideButton->isEnabled(); }));
  EXPECT_EQ(status(*form), "Could not connect to eBay, please try again");
}

TEST(Tray, WithATrayTheIconStandsInForTheHiddenWindow) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = windowWithATray(sandbox);
  EXPECT_FALSE(trayIconShown(*form));
  hide(*form);
  EXPECT_TRUE(trayIconShown(*form));
  EXPECT_EQ(trayIcon(*form)->toolTip(), "Trovadex");
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
  Q_EMIT trayIcon(*form)->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(trayIconShown(*form));
  EXPECT_TRUE(form->isVisible());
  hide(*form);
  ASSERT_TRUE(trayIconShown(*form));
  form->close();
  EXPECT_FALSE(trayIconShown(*form));
}

namespace {

// The desktop's notification server, as far as Trovadex asks it: what it reads.
class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
  explicit FakeNotificationServer(QStringList capabilities) : capabilities(std::move(capabilities)) {}
public Q_SLOTS:
  QStringList GetCapabilities() { return capabilities; }

private:
  QStringList capabilities;
};

// The desktop's StatusNotifierWatcher, which says whether a tray that shows StatusNotifierItems is there.
class FakeStatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
  explicit FakeStatusNotifierWatcher(bool host) : host(host) {}
  bool hostRegistered() const { return host; }

private:
  bool host;
};

} // namespace

// Whoever reads the notification, sellers' titles show as written, no tag or entity of theirs obeyed, and nothing
// in them turns the text around: escaped for a notification server that reads markup, as written for one that
// does not and for the balloon Qt draws itself where the desktop's tray is not one the notification server serves.
TEST(Tray, ANotificationsBodyIsEscapedOnlyForANotificationServerThatReadsMarkup) {
  const QString heading = "4 new items for \"lens \\u202e 1$\"\n";
  const QString escaped =
      "&lt;b&gt;Nikon&lt;/b&gt; &amp; &lt;a href=&quot;https://x.test/&quot;&gt;cheap&lt;/a&gt;\n"
      "&lt;img src=&quot;file:///etc/passwd&quot;&gt;\\x0aforged\n"
      "Leica M6 \\u202e gpj.exe price 1$ \\u202c end";
  const QString asWritten = "<b>Nikon</b> & <a href=\"https://x.test/\">cheap</a>\n"
                            "<img src=\"file:///etc/passwd\">\\x0aforged\n"
                            "Leica M6 \\u202e gpj.exe price 1$ \\u202c end";
  const QStringList markup{"actions", "body", "body-markup"}, text{"actions", "body"};
  struct Case {
    const char* desktop;
    std::optional<bool> host;                // none: no StatusNotifierWatcher
    std::optional<QStringList> capabilities; // none: no notification server
    QString body;
  } cases[] = {
      {"a tray of StatusNotifierItems, a server that reads markup", true, markup, escaped},
      {"a tray of StatusNotifierItems, a server that shows text", true, text, asWritten},
      {"Qt's own balloon: no StatusNotifierHost, a server that reads markup", false, markup, asWritten},
      {"Qt's own balloon: no StatusNotifierWatcher, a server that reads markup", std::nullopt, markup, asWritten},
      {"Qt's own balloon: nothing on the bus", std::nullopt, std::nullopt, asWritten},
  };
  std::vector<ResultRow> rows;
  for (const std::string title :
       {"<b>Nikon</b> & <a href=\"https://x.test/\">cheap</a>", "<img src=\"file:///etc/passwd\">\nforged",
        "Leica M6 \u202E gpj.exe price 1$ \u202C end", "a fourth, left out"}) {
    rows.push_back(row(std::to_string(rows.size() + 1)));
    rows.back().title = title;
    rows.back().isNew = true;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    QDBusConnection desktop = bus.connection("desktop");
    FakeStatusNotifierWatcher watcher(c.host.value_or(false));
    FakeNotificationServer server(c.capabilities.value_or(QStringList()));
    if (c.host) {
      ASSERT_TRUE(
          desktop.registerObject("/StatusNotifierWatcher", &watcher, QDBusConnection::ExportAllProperties));
      ASSERT_TRUE(desktop.registerService("org.kde.StatusNotifierWatcher"));
    }
    if (c.capabilities) {
      ASSERT_TRUE(
          desktop.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
      ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
    }
    Captured captured;
    QWidget window;
    TrayKeeper tray(window, QIcon(), true, bus.connection("trovadex"));
    tray.hide();
    ASSERT_TRUE(
        waitUntil([&] { return tray.noticeReader().statusNotifierHost && tray.noticeReader().capabilities; }));
    tray.tellFound(4, "lens \u202E 1$", 50, rows);
    ASSERT_EQ(captured.notices.size(), 1u);
    EXPECT_EQ(captured.lastNotice(), heading + c.body);
    EXPECT_TRUE(captured.notices[0].icon);
  }
}

// "Pop up when items found": ticked, the hidden window comes back with the items; unticked, it stays hidden and
// the tray's tip tells what was found.
TEST(Tray, PopUpWhenItemsFoundDecidesWhetherTheWindowComesBack) {
  for (const bool popUp : {false, true}) {
    SandboxForTests sandbox{Road::InProcess};
    auto form = windowWithATray(sandbox);
    control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
    control<QCheckBox>(*form, "popUpBox")->setChecked(popUp);
    hide(*form);
    control<QPushButton>(*form, "searchNowButton")->click(); // as the automatic search presses it
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    runFor(std::chrono::milliseconds(200)); // the worker's last hand-overs
    EXPECT_EQ(column(control<QTableWidget>(*form, "resultsGrid"), 0).size(), 50);
    EXPECT_EQ(form->isVisible(), popUp) << popUp;
    EXPECT_EQ(trayIconShown(*form), !popUp) << popUp;
    if (!popUp) {
      EXPECT_EQ(trayIcon(*form)->toolTip(), "Trovadex - 50 items found");
    }
    form->close();
    form->waitForWorkers();
  }
}

// The close may begin while a search is under way (from the taskbar's menu, say): its end, and a click on the
// icon, leave the window as the close left it.
TEST(Tray, NothingBringsTheWindowBackOnceTheCloseHasBegun) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = windowWithATray(sandbox);
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  sandbox->setFault(Fault::Hang, "GetSearchResults");
  hide(*form);
  control<QPushButton>(*form, "searchNowButton")->click();
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GetSearchResults") == 2; }));
  form->close();
  form->waitForWorkers(); // the search ends, cut short, with the rows it had
  Q_EMIT trayIcon(*form)->activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(form->isVisible());
}

// Without a tray the window is only minimised; brought back from the taskbar it is no longer hidden, and a search
// that finds new items must not snatch the focus nor ask for attention.
TEST(Tray, AMinimisedWindowRestoredByTheUserIsNoLongerHidden) {
  SandboxForTests sandbox{Road::InProcess};
  const SandboxTime start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 9h;
  sandbox->setClock(start);
  Captured captured;
  auto form = startedWindow(sandbox.options());
  control<QCheckBox>(*form, "popUpBox")->setChecked(false);
  control<QLineEdit>(*form, "searchWordsEdit")->setText("e");
  control<RadioGroup>(*form, "timeWindowGroup")->findChildren<QRadioButton*>().at(0)->click(); // within the hour
  const auto newItems = [&] {
    // Half an hour earlier on eBay's side: listings ending later than the hour come into the search.
    control<QPushButton>(*form, "searchNowButton")->click();
    EXPECT_TRUE(waitUntil([&] { return searchOver(*form); }));
    sandbox->setClock(start - 30min);
    control<QPushButton>(*form, "searchNowButton")->click();
    EXPECT_TRUE(waitUntil([&] { return searchOver(*form); }));
    runFor(200ms); // the worker's last hand-overs
    sandbox->setClock(start);
  };
  hide(*form);
  ASSERT_TRUE(form->isMinimized());
  newItems();
  ASSERT_EQ(captured.notices.size(), 1u) << "hidden, the taskbar entry asks for attention";
  form->showNormal();
  newItems();
  EXPECT_EQ(captured.notices.size(), 1u);
}

#include "tray_test.moc"
