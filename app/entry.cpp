// Trovadex: searches eBay for its user and keeps watching.
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>

#include "app/singleinstance.h"
#include "core/settings/processprivacy.h"
#include "gui/main.h"
#include "pictures/pictures.h"

namespace {

const char usage[] =
    "Usage: trovadex [--help] [--version]\n"
    "\n"
    "Searches eBay for you and keeps watching. Trovadex is a desktop program: run it in your desktop\n"
    "session.\n"
    "\n"
    "The eBay account is configuration, read from the environment or from the file\n"
    "~/.config/trovadex/trovadex.conf (another one with TROVADEX_CONFIG):\n"
    "  TROVADEX_API             [ebay] api             browse (default): eBay's Browse API, today's search;\n"
    "                                                  trading: eBay's Trading API, retired in 2025\n"
    "  TROVADEX_APP_ID          [ebay] appId           both APIs (the Browse API's client id)\n"
    "  TROVADEX_CERT_ID         [ebay] certId          both APIs (the Browse API's client secret)\n"
    "  TROVADEX_DEV_ID          [ebay] devId           Trading API\n"
    "  TROVADEX_AUTH_TOKEN      [ebay] authToken       Trading API\n"
    "  TROVADEX_API_ENDPOINT    [ebay] endpoint        Trading API, default https://api.ebay.com/ws/api.dll\n"
    "  TROVADEX_OAUTH_ENDPOINT  [ebay] oauthEndpoint   Browse API's token, default\n"
    "                                                  https://api.ebay.com/identity/v1/oauth2/token\n"
    "  TROVADEX_BROWSE_ENDPOINT [ebay] browseEndpoint  Browse API's search, default\n"
    "                                                  https://api.ebay.com/buy/browse/v1/item_summary/search\n"
    "  TROVADEX_MARKETPLACE     [ebay] marketplace     Browse API's site, default EBAY_US (EBAY_GB, EBAY_DE...)\n"
    "  TROVADEX_ITEM_LOCATION   [ebay] itemLocation    Browse API: the country items are located in, default\n"
    "                                                  the marketplace's (US for EBAY_US); any: anywhere\n"
    "  TROVADEX_CA_FILE         [ebay] caFile          extra trusted certificates (PEM), for endpoints\n"
    "                                                  on this computer only (the bundled sandbox)\n"
    "                           [links] itemLinkPrefix homeLinkUrl productPageUrl\n"
    "Every endpoint must be https.\n"
    "The environment wins over the file. Keep the file private (chmod 600): it holds your keys; a file\n"
    "another user can change is refused.\n"
    "Only one Trovadex runs for each user: a second start brings the first window to the front.\n"
    "\n"
    "A failed eBay call is logged on stderr (category trovadex.ebay); QT_LOGGING_RULES changes what is shown,\n"
    "e.g. QT_LOGGING_RULES=\"trovadex.ebay.warning=false\" to silence it. More in trovadex(1).\n";

bool hasDisplay() {
#ifdef Q_OS_LINUX
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

int runWindow(QApplication& app, SingleInstance& instance) {
  TForm1 Form1;
  QObject::connect(&instance, &SingleInstance::anotherStarted, &Form1, &TForm1::popup);
  QObject::connect(&Form1, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  Form1.show();
  const int code = QApplication::exec();
  Form1.waitForThreads();
  return code;
}

} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("Trovadex %s\n", TROVADEX_VERSION);
      return 0;
    }
  }
  if (!hasDisplay()) {
    std::fputs("trovadex: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "Start Trovadex from your desktop session, or under a virtual display such as xvfb-run.\n",
               stderr);
    return 2;
  }
  // The account will be in our memory: no core file, and no debugger of the user's, may read it.
  refuseCoreDumpsAndTracing();
  // Once, before any thread exists.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int code = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName("trovadex");
    QApplication::setApplicationVersion(TROVADEX_VERSION);
    // The desktop entry that started us, so the desktop pairs the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(desktopId);
    // Hiding into the tray must not end the program; the window's close does.
    QApplication::setQuitOnLastWindowClosed(false);
    // The user's Trovadex is already running: its window comes to the front in place of a second one.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (instance.first())
      code = runWindow(app, instance);
    else if (instance.firstAnswered())
      std::fputs("trovadex: Trovadex is already running; its window is brought to the front.\n", stderr);
    else {
      std::fputs("trovadex: Trovadex is already running but does not answer; its window could not be brought to "
                 "the front.\n",
                 stderr);
      code = 1;
    }
  }
  curl_global_cleanup();
  return code;
}
