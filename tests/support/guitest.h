#pragma once
// Helpers for tests that drive the real window headless: waiting for a condition while the event loop
// runs, capturing message boxes and opened addresses, and a sandbox the window is pointed at.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <stdexcept>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/clickable.h"
#include "app/errorreport.h"
#include "app/main.h"
#include "sandbox/sandbox.h"
#include "search/radiogroup.h"

// A control of the window, found by its name as a user of the window's object tree would.
template <class Widget>
Widget* control(const TForm1& form, const char* name) {
  auto* widget = form.findChild<Widget*>(name);
  if (!widget) throw std::logic_error(std::string("no control named ") + name);
  return widget;
}

inline QString status(const TForm1& form) { return control<QLabel>(form, "lblStatus")->text(); }

// Runs the event loop until the condition holds or the time is up; gives the condition's last value.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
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

inline SandboxAccount testAccount() {
  return {"TESTDEV0123456789ABCDEFGHIJKLM", "TESTAPP0123456789ABCDEFGHIJKLM", "TESTCERT-0123-4567-89ab-cdefghij",
          std::string(872, 'T')};
}

// The local sandbox, with the environment that points the program at it.
struct SandboxForTests {
  QTemporaryDir folder;
  SandboxAccount account = testAccount();
  std::unique_ptr<Sandbox> sandbox;
  explicit SandboxForTests(std::size_t catalogueSize = 3000) {
    const std::string ca = folder.filePath("ca.pem").toStdString();
    sandbox = std::make_unique<Sandbox>(account, ca, 0, catalogueSize);
    qputenv("TROVADEX_CONFIG", folder.filePath("none.conf").toUtf8());
    qputenv("TROVADEX_API_ENDPOINT", QByteArray::fromStdString(sandbox->endpoint()));
    qputenv("TROVADEX_CA_FILE", QByteArray::fromStdString(ca));
    qputenv("TROVADEX_DEV_ID", QByteArray::fromStdString(account.devId));
    qputenv("TROVADEX_APP_ID", QByteArray::fromStdString(account.appId));
    qputenv("TROVADEX_CERT_ID", QByteArray::fromStdString(account.certId));
    qputenv("TROVADEX_AUTH_TOKEN", QByteArray::fromStdString(account.authToken));
  }
  Sandbox* operator->() { return sandbox.get(); }
};

// Short time-outs, so a hanging server costs a test a second, not sixteen.
inline TForm1::Options quickOptions() {
  TForm1::Options options;
  options.transport.connectTimeout = std::chrono::milliseconds(2000);
  options.transport.idleTimeout = std::chrono::milliseconds(1500);
  return options;
}
