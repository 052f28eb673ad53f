#pragma once
// Helpers for tests that drive the real window headless: waiting for a condition while the event loop
// runs, capturing message boxes and opened addresses, and a sandbox the window is pointed at.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/clickable.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/main.h"
#include "app/zibthread.h"
#include "ebay/searchthread.h"
#include "ebay/timethread.h"
#include "results/stringgrid.h"
#include "sandbox/sandbox.h"
#include "search/radiogroup.h"
#include "search/slots.h"
#include "support/sandboxfixture.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A control of the window, found by its name as a user of the window's object tree would.
template <class Widget>
Widget* control(const TForm1& form, const char* name) {
  auto* widget = form.findChild<Widget*>(name);
  if (!widget) throw std::logic_error(std::string("no control named ") + name);
  return widget;
}

inline QString status(const TForm1& form) { return control<QLabel>(form, "lblStatus")->text(); }

// The texts of a grid column below the titles.
inline QStringList column(QTableWidget* grid, int c) {
  QStringList texts;
  for (int r = 1; r < grid->rowCount(); ++r) texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
  return texts;
}

// Words typed into the box and "Search Now" pressed.
inline void search(TForm1& form, const QString& words) {
  control<QLineEdit>(form, "Edit2")->setText(words);
  control<QPushButton>(form, "Button4")->click();
}

// The search has ended and the window is ready for the next one.
inline bool searchOver(TForm1& form) {
  return !searchRequested && control<QLineEdit>(form, "Edit2")->isEnabled() &&
         control<QPushButton>(form, "Button3")->isEnabled();
}

inline void clickStatusLine(TForm1& form) {
  QTest::mouseClick(control<QLabel>(form, "lblStatus"), Qt::LeftButton);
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

// Message boxes and browser calls, caught instead of shown.
struct Captured {
  std::vector<std::string> errors;
  std::vector<std::string> opened;
  Captured() {
    setErrorReporter([this](const std::string& text) { errors.push_back(text); });
    setAddressOpener([this](const std::string& address) { opened.push_back(address); });
  }
  ~Captured() {
    setErrorReporter({});
    setAddressOpener({});
  }
};

// The local sandbox, with the environment that points the program at it, through eBay's Trading API or its
// Browse API.
struct SandboxForTests {
  QTemporaryDir folder;
  SandboxAccount account = testAccount();
  std::unique_ptr<Sandbox> sandbox;
  explicit SandboxForTests(std::size_t catalogueSize = 3000, const char* api = "trading") {
    const std::string ca = folder.filePath("ca.pem").toStdString();
    sandbox = std::make_unique<Sandbox>(account, ca, 0, catalogueSize);
    qputenv("TROVADEX_CONFIG", folder.filePath("none.conf").toUtf8());
    // The data folder, where the watcher keeps what it has seen, is the test's own.
    qputenv("XDG_DATA_HOME", folder.filePath("data").toUtf8());
    qputenv("TROVADEX_API", api);
    qputenv("TROVADEX_API_ENDPOINT", QByteArray::fromStdString(sandbox->endpoint()));
    qputenv("TROVADEX_OAUTH_ENDPOINT", QByteArray::fromStdString(sandbox->oauthEndpoint()));
    qputenv("TROVADEX_BROWSE_ENDPOINT", QByteArray::fromStdString(sandbox->browseEndpoint()));
    qputenv("TROVADEX_CA_FILE", QByteArray::fromStdString(ca));
    putAccountInEnvironment();
  }
  // The program takes the secrets out of its environment once read: a second window in the same test needs
  // them put back.
  void putAccountInEnvironment() const {
    qputenv("TROVADEX_DEV_ID", QByteArray::fromStdString(account.devId));
    qputenv("TROVADEX_APP_ID", QByteArray::fromStdString(account.appId));
    qputenv("TROVADEX_CERT_ID", QByteArray::fromStdString(account.certId));
    qputenv("TROVADEX_AUTH_TOKEN", QByteArray::fromStdString(account.authToken));
  }
  Sandbox* operator->() { return sandbox.get(); }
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
  explicit StatusLog(TForm1& form) {
    connection = QObject::connect(&form, &TForm1::statusChanged,
                                  [this](const QString& text) { texts.push_back(text.toStdString()); });
  }
  ~StatusLog() { QObject::disconnect(connection); }
};

// Short time-outs, so a hanging server costs a test seconds, not sixteen.
inline TForm1::Options quickOptions() {
  TForm1::Options options;
  options.transport = LoopbackSandbox::quick();
  return options;
}

// A window started against the sandbox and past its welcome, as a user finds it.
inline std::unique_ptr<TForm1> startedWindow(TForm1::Options options = quickOptions()) {
  resetSharedState();
  auto form = std::make_unique<TForm1>(std::move(options));
  form->show();
  if (!waitUntil([&] { return status(*form) == "Welcome to Trovadex!"; }))
    throw std::runtime_error("the window did not reach its welcome: \"" + status(*form).toStdString() +
                             "\", requested " + std::to_string(timeSyncRequested) + ", synced " +
                             std::to_string(timeSynced) + ", failed " + std::to_string(timeSyncFailed) +
                             ", shutting down " + std::to_string(shuttingDown) + ", sequencer " +
                             std::to_string(form->Timer3.isActive()) + ", time worker running " +
                             std::to_string(form->timeThread && form->timeThread->isRunning()));
  return form;
}

// A row as the search run makes it.
inline Tferg row(const std::string& id,
                 const std::string& url = "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=1") {
  Tferg r;
  r.itemId = id;
  r.title = "Title of " + id;
  r.bids = "3";
  r.currentText = "$1.00";
  r.buyItNowText = "------";
  r.timeText = "1h 2m 3s";
  r.itemUrl = url;
  return r;
}
