// Trovadex: searches eBay for its user and keeps watching.
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>

#include "app/datafolder.h"
#include "app/singleinstance.h"
#include "app/startrefusal.h"
#include "core/search/privatefile.h"
#include "core/settings/account.h"
#include "core/settings/processprivacy.h"
#include "core/settings/programfiles.h"
#include "core/settings/usage.h"
#include "gui/mainwindow.h"
#include "pictures/pictures.h"

namespace {

// Reads the settings as the window does and says whether they hold an eBay account; no display needed.
int answerAccountConfigured(int argc, char** argv, const EnvironmentLookup& environment) {
  QCoreApplication app(argc, argv);
  const Settings settings = loadSettings(environment, defaultConfigFilePath(),
                                         programFilesFolder(QCoreApplication::applicationDirPath()).toStdString());
  const AccountAnswer answer = accountConfigured(settings);
  std::puts(answer.line.c_str());
  return answer.configured ? 0 : 1;
}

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

int runWindow(QApplication& app, const EnvironmentLookup& environment) {
  // One path for both: the lock guards the very folder the window keeps its files in, the real one.
  const QString dataFolder = privateDataFolder(defaultDataFolder());
  if (dataFolder.isEmpty()) return 1;
  // The user's Trovadex of this data folder is already running: its window comes to the front in place of a
  // second one.
  SingleInstance instance(dataFolder, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
  if (!instance.lockProblem().isEmpty()) {
    refuseStart(instance.lockProblem().toStdString());
    return 1;
  }
  if (!instance.first()) {
    if (instance.firstAnswered()) {
      std::fputs("trovadex: Trovadex is already running; its window is brought to the front.\n", stderr);
      return 0;
    }
    std::fprintf(stderr,
                 "trovadex: Trovadex is already running with the data folder %s, but its window could not be "
                 "brought to the front (it may run in another session).\n",
                 qPrintable(dataFolder));
    return 1;
  }
  MainWindow::Options options;
  options.environment = environment;
  options.dataFolder = dataFolder;
  MainWindow window(options);
  QObject::connect(&instance, &SingleInstance::anotherStarted, &window, &MainWindow::bringBack);
  QObject::connect(&window, &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  window.show();
  const int code = QApplication::exec();
  window.waitForWorkers();
  return code;
}

} // namespace

int main(int argc, char** argv) {
  // Before any application object, so that the one the command line makes reads the same configuration file.
  QCoreApplication::setApplicationName("trovadex");
  // The account will be in our memory: no core file, and no debugger of the user's, may read it.
  refuseCoreDumpsAndTracing();
  // The settings are read from the environment once, here, and the secrets leave it before anything can start a
  // child with it: the application object may start D-Bus's daemons, the window the browser.
  const EnvironmentLookup environment = takeSettingsEnvironment();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usageText().c_str(), stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--account-configured")) return answerAccountConfigured(argc, argv, environment);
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
  // libcurl opens a key log file when it is readied.
  refuseKeyLogFile();
  // Once, before any thread exists.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int code = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(TROVADEX_VERSION);
    // The desktop entry that started us, so the desktop pairs the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(desktopId);
    // Hiding into the tray must not end the program; the window's close does.
    QApplication::setQuitOnLastWindowClosed(false);
    code = runWindow(app, environment);
  }
  curl_global_cleanup();
  return code;
}
