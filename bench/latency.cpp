// Inside one process, against the sandbox over TLS on loopback: "Search Now" to a filled grid, next to its
// floor (one loopback HTTPS call of the same search), and the close to the end of the threads, idle and while a
// request hangs.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <curl/curl.h>
#include <vector>

#include "bench/measuring.h"
#include "support/guitest.h"
#include "support/tradingcalls.h"

namespace {
double closeMs(MainWindow& form) {
  QElapsedTimer clock;
  clock.start();
  form.close();
  form.waitForWorkers();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int rounds = 21; // for the floor
  {
    SandboxForTests sandbox;
    auto form = startedWindow(sandbox.options());
    std::vector<double> search, call;
    // A hundred presses, each at another moment after the run before.
    for (int i = 0; i < 100; ++i) {
      control<QLineEdit>(*form, "searchWordsEdit")->setText(i % 2 ? "camera" : "watch");
      QElapsedTimer clock;
      clock.start();
      control<QPushButton>(*form, "searchNowButton")->click();
      waitFor([&] { return status(*form).startsWith("There are") && searchOver(*form); });
      search.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      // Waiting 0 to 99 ms before the next press: a worker that polled (every 100 ms, as it once did) would be met
      // at every moment of its poll, and the median would count the poll's mean wait.
      runFor(std::chrono::milliseconds(i * 37 % 100));
    }
    const TradingAccount account{
        sandbox->endpoint(),     sandbox.account.devId, sandbox.account.appId, sandbox.account.certId, "0",
        sandbox.caCertificates()};
    // The floor sends the window's last search again, byte for byte.
    const std::string body = sandbox.lastRequest("GetSearchResults").body;
    for (int i = 0; i < rounds; ++i) {
      QElapsedTimer clock;
      clock.start();
      const TransportResult answered = postTradingCall(account, "GetSearchResults", body);
      call.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      // A refused call is over sooner than an answered one: the floor would be too low.
      if (!answered.ok) {
        std::fprintf(stderr, "the floor's call failed: %s\n", answered.error.c_str());
        return 1;
      }
    }
    std::printf("search_now_to_filled_grid_ms %.1f\nloopback_https_call_ms %.1f\n", median(search), median(call));
    std::printf("close_idle_ms %.1f\n", closeMs(*form));
  }
  {
    SandboxForTests sandbox;
    sandbox->setFault(Fault::Hang, "GetSearchResults");
    auto form = startedWindow(sandbox.options(MainWindow::Options{})); // the real time-outs
    control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
    control<QPushButton>(*form, "searchNowButton")->click();
    waitUntil([&] {
      const auto requests = sandbox->requests();
      return !requests.empty() && requests.back().header("X-EBAY-API-CALL-NAME") == "GetSearchResults";
    });
    std::printf("close_during_hung_request_ms %.1f\n", closeMs(*form));
  }
  curl_global_cleanup();
  return 0;
}
