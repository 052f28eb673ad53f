#pragma once
// Helpers for tests that drive the real window headless, as a user and the desktop would: its controls, timers and
// workers found by name, waiting for a condition while the event loop runs, capturing message boxes, opened
// addresses and notifications, and a sandbox the window is pointed at.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/search/searchslots.h"
#include "gui/controls/clickable.h"
#include "gui/controls/radiogroup.h"
#include "gui/controls/resultsgrid.h"
#include "gui/controls/searchbar.h"
#include "gui/controls/statusline.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "gui/notifications.h"
#include "sandbox/sandbox.h"
#include "support/inprocess.h"
#include "support/sandboxfixture.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A control (or timer) of the window, found by its name as a user of the window's object tree would.
template <class Widget>
Widget* control(const MainWindow& form, const char* name) {
  auto* widget = form.findChild<Widget*>(name);
  if (!widget) throw std::logic_error(std::string("no control named ") + name);
  return widget;
}

inline QString status(const MainWindow& form) { return control<QLabel>(form, "statusLine")->text(); }

// A timer's time has come: it fires as it would have by itself.
inline void fire(const MainWindow& form, const char* timer) {
  QMetaObject::invokeMethod(control<QTimer>(form, timer), "timeout");
}
inline bool running(const MainWindow& form, const char* timer) { return control<QTimer>(form, timer)->isActive(); }

// One of the window's worker threads ("clockWorker", "searchWorker", "mascotWorker"); none before the window
// made it.
inline QThread* worker(const MainWindow& form, const char* name) { return form.findChild<QThread*>(name); }

// The tray's icon, once the window has gone into the tray; it is the desktop's way to click the icon and the
// notification (its activated() and messageClicked()).
inline QSystemTrayIcon* trayIcon(const MainWindow& form) { return form.findChild<QSystemTrayIcon*>(); }
inline bool trayIconShown(const MainWindow& form) { return trayIcon(form) && trayIcon(form)->isVisible(); }

// The texts of a grid column below the titles.
// What Qt draws for a tooltip: rich text whenever the tip looks like some, else the tip as written.
inline QString shownTip(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument drawn;
  drawn.setHtml(tip);
  return drawn.toPlainText();
}

inline QStringList column(QTableWidget* grid, int c) {
  QStringList texts;
  for (int r = 1; r < grid->rowCount(); ++r) texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
  return texts;
}

// A row of the bar of ten searches, found by its accessible name as a screen reader finds it.
template <class Widget>
Widget* barControl(const MainWindow& form, const QString& name) {
  for (auto* widget : control<SearchBar>(form, "slotBar")->findChildren<Widget*>())
    if (widget->accessibleName() == name) return widget;
  throw std::logic_error("no control named " + name.toStdString());
}
inline QPushButton* slotButton(const MainWindow& form, int number) {
  return barControl<QPushButton>(form, QStringLiteral("Search %1").arg(number));
}
inline QCheckBox* slotTick(const MainWindow& form, int number) {
  return barControl<QCheckBox>(form, QStringLiteral("Watch search %1").arg(number));
}
inline void pickSearch(MainWindow& form, int number) {
  QTest::mouseClick(slotButton(form, number), Qt::LeftButton);
}

// The item numbers the grid shows for search `number` picked on the bar: after another, when it is the one shown,
// so that the grid draws what the search holds now.
inline QStringList idsOfSearch(MainWindow& form, int number) {
  if (control<SearchBar>(form, "slotBar")->selected() == number) pickSearch(form, number % 10 + 1);
  pickSearch(form, number);
  return column(control<QTableWidget>(form, "resultsGrid"), 0);
}

// The item numbers among ids that were not among those before: what a search finds new.
inline QStringList newAmong(const QStringList& ids, const QStringList& before) {
  QStringList fresh;
  for (const QString& id : ids)
    if (!before.contains(id)) fresh << id;
  return fresh;
}

// Words typed into the box and "Search Now" pressed.
inline void search(MainWindow& form, const QString& words) {
  control<QLineEdit>(form, "searchWordsEdit")->setText(words);
  control<QPushButton>(form, "searchNowButton")->click();
}

// The search has ended and the window is ready for the next one: the box open, and "Hide Trovadex", greyed while a
// search is asked for, back.
inline bool searchOver(MainWindow& form) {
  return control<QLineEdit>(form, "searchWordsEdit")->isEnabled() &&
         control<QPushButton>(form, "hideButton")->isEnabled();
}

// The automatic search ticked and its countdown run down at once, a tick at a time: the round starts now.
inline void roundNow(MainWindow& form) {
  auto* automatic = control<QCheckBox>(form, "autoSearchBox");
  if (!automatic->isChecked()) automatic->click();
  for (int tick = 0; tick <= 3600; ++tick) {
    fire(form, "countdownTimer");
    if (control<QLabel>(form, "countdownLabel")->text() == "Next search in: 0s") return;
  }
  throw std::logic_error("the countdown does not run down");
}

inline void clickStatusLine(MainWindow& form) {
  QTest::mouseClick(control<QLabel>(form, "statusLine"), Qt::LeftButton);
}

// Runs the event loop until the condition holds or the time is up; gives whether it held.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

// Runs the event loop for a while, for "nothing happens" checks.
inline void runFor(std::chrono::milliseconds time) {
  waitUntil([] { return false; }, time);
}

// Message boxes, browser calls and desktop notifications, caught instead of shown.
struct Captured {
  std::vector<std::string> errors;
  std::vector<std::string> opened;
  std::vector<DesktopNotice> notices;
  bool browserOpens = true; // what the desktop answers each address: false, as when no browser can be started
  Captured() {
    setErrorReporter([this](const std::string& text) { errors.push_back(text); });
    setAddressOpener([this](const std::string& address) {
      opened.push_back(address);
      return browserOpens;
    });
    setDesktopNotifier([this](const DesktopNotice& notice) { notices.push_back(notice); });
  }
  ~Captured() {
    setErrorReporter({});
    setAddressOpener({});
    setDesktopNotifier({});
  }
  // The last notification's title and body as the daemon gets them; empty when none came.
  QString lastNotice() const {
    return notices.empty() ? QString() : notices.back().title + "\n" + notices.back().body;
  }
};

// Short time-outs, so a hanging server costs a test seconds, not sixteen.
inline MainWindow::Options quickOptions() {
  MainWindow::Options options;
  options.transport = LoopbackSandbox::quick();
  return options;
}

// How the window's eBay calls reach the sandbox: over TLS on loopback, as every call of the program does, or
// answered in the test's process through the window's seam for eBay calls, for the tests that do not look at
// the transport.
enum class Road { Tls, InProcess };

// The local sandbox, and the window's options that point it there, through eBay's Trading API or its Browse API.
// A test that names no API means the Trading API, and says so here: the program's own default is Browse.
struct SandboxForTests {
  QTemporaryDir folder;
  SandboxAccount account = testAccount();
  std::unique_ptr<Sandbox> sandbox;
  Road road;
  // What the window reads as its environment: the sandbox's endpoints and the account. A test may add to it.
  std::map<std::string, std::string> settings;

  explicit SandboxForTests(Road road = Road::Tls, std::size_t catalogueSize = 3000, const char* api = "trading")
      : road(road) {
    const std::string ca = folder.filePath("ca.pem").toStdString();
    sandbox = road == Road::Tls ? std::make_unique<Sandbox>(account, ca, 0, catalogueSize)
                                : std::make_unique<Sandbox>(account, catalogueSize);
    settings = {{"TROVADEX_CONFIG", folder.filePath("none.conf").toStdString()},
                {"TROVADEX_API", api},
                {"TROVADEX_API_ENDPOINT", sandbox->endpoint()},
                {"TROVADEX_OAUTH_ENDPOINT", sandbox->oauthEndpoint()},
                {"TROVADEX_BROWSE_ENDPOINT", sandbox->browseEndpoint()},
                {"TROVADEX_LIMITS_ENDPOINT", sandbox->rateLimitsEndpoint()},
                {"TROVADEX_DEV_ID", account.devId},
                {"TROVADEX_APP_ID", account.appId},
                {"TROVADEX_CERT_ID", account.certId},
                {"TROVADEX_AUTH_TOKEN", account.authToken},
                // The sandbox's listings are located in several countries; the tests expect them from anywhere.
                {"TROVADEX_ITEM_LOCATION", "any"}};
    if (road == Road::Tls) settings["TROVADEX_CA_FILE"] = ca;
  }

  // The window's options: the settings above, the test's own data folder, and the road of its eBay calls.
  MainWindow::Options options(MainWindow::Options base = quickOptions()) const {
    base.environment = [settings = settings](const char* name) -> std::optional<std::string> {
      const auto found = settings.find(name);
      return found == settings.end() ? std::nullopt : std::optional(found->second);
    };
    base.dataFolder = folder.filePath("Halvern");
    if (road == Road::InProcess)
      base.ebayCall = [sandbox = sandbox.get()](const HttpsRequest& request, const TransportOptions& transport) {
        return answerInProcess(*sandbox, request, transport);
      };
    return base;
  }
  // The sandbox's CA as PEM text, for a call made beside the window; empty for the in-process road.
  std::string caCertificates() const {
    QFile file(folder.filePath("ca.pem"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  // Where the window keeps what the watcher has seen.
  QString seenItemsFile() const { return folder.filePath("Halvern/seen-items.json"); }

  Sandbox* operator->() { return sandbox.get(); }
  // The latest call of that name (callNameOf) to reach the sandbox: the question for eBay's limits, asked once the
  // clock is known, may come after a search made at once.
  HttpRequest lastRequest(const std::string& callName) const {
    const auto received = sandbox->requests();
    for (auto request = received.rbegin(); request != received.rend(); ++request)
      if (callNameOf(*request) == callName) return *request;
    throw std::logic_error("no call " + callName + " reached the sandbox");
  }
  // How many calls of that name (callNameOf) have reached the sandbox; a fault set for the call was applied on
  // arrival.
  int callsReceived(const std::string& callName) const {
    int calls = 0;
    for (const auto& request : sandbox->requests()) calls += callNameOf(request) == callName;
    return calls;
  }
};

// Every text the status line showed, in order.
struct StatusLog {
  std::vector<std::string> texts;
  QMetaObject::Connection connection;
  explicit StatusLog(MainWindow& form) {
    connection = QObject::connect(&form, &MainWindow::statusChanged,
                                  [this](const QString& text) { texts.push_back(text.toStdString()); });
  }
  ~StatusLog() { QObject::disconnect(connection); }
};

// A window started against the sandbox and past its welcome, as a user finds it.
inline std::unique_ptr<MainWindow> startedWindow(MainWindow::Options options) {
  resetSharedState();
  auto form = std::make_unique<MainWindow>(std::move(options));
  form->show();
  if (!waitUntil([&] { return status(*form) == "Welcome to Trovadex!"; })) {
    const QThread* clock = worker(*form, "clockWorker");
    throw std::runtime_error("the window did not reach its welcome: \"" + status(*form).toStdString() +
                             "\", requested " + std::to_string(timeSyncRequested) + ", failed " +
                             std::to_string(timeSyncFailed) + ", shutting down " + std::to_string(shuttingDown) +
                             ", time worker running " + std::to_string(clock && clock->isRunning()));
  }
  return form;
}

// The time of eBay's a search asks auctions to end from (45 s after eBay's clock, as the search was made), as its
// request says it; empty when it says none.
inline std::string endingFrom(const HttpRequest& search) {
  const std::string asked =
      QUrl::fromPercentEncoding(QByteArray::fromStdString(search.target)).toStdString() + search.body;
  for (const std::string before : {"<EndTimeFrom>", "itemEndDate:["})
    if (const auto at = asked.find(before); at != std::string::npos) return asked.substr(at + before.size(), 24);
  return {};
}

// A row as the search run makes it.
inline ResultRow row(const std::string& id, const std::string& url = "https://www.ebay.com/itm/1") {
  ResultRow r;
  r.itemId = id;
  r.title = "Title of " + id;
  r.bids = "3";
  r.currentText = "$1.00";
  r.buyItNowText = "------";
  r.timeText = "1h 2m 3s";
  r.itemUrl = url;
  return r;
}
