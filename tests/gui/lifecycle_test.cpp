// Start-up, the wait for eBay's time, and every way the program ends.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/search/slots.h"
#include "gui/globals.h"
#include "gui/workers/searchthread.h"
#include "gui/workers/timethread.h"
#include "gui/workers/zibthread.h"
#include "support/guitest.h"

using namespace std::chrono_literals;

namespace {

bool welcomed(TForm1& form) { return status(form) == "Welcome to Trovadex!"; }

} // namespace

TEST(Lifecycle, StartsLockedAndReachesWelcomeWithOneSearchWorker) {
  SandboxForTests sandbox;
  resetSharedState();
  Captured captured;
  TForm1 form(sandbox.options());
  EXPECT_FALSE(control<QLineEdit>(form, "Edit2")->isEnabled());
  EXPECT_FALSE(control<QCheckBox>(form, "CheckBox1")->isEnabled());
  EXPECT_FALSE(control<QCheckBox>(form, "cbxPop")->isEnabled());
  EXPECT_FALSE(control<QTableWidget>(form, "auctionList")->isEnabled());
  EXPECT_EQ(form.selectedSlotNumber(), 1);
  EXPECT_EQ(form.selectedRowNumber(), -1);
  EXPECT_TRUE(timeThreadStarted);
  EXPECT_EQ(control<TRadioGroup>(form, "rdgbin")->itemCaption(2), "eBay Stores");
  form.show();
  QCoreApplication::processEvents(); // the sequencer's first tick runs as the window appears
  EXPECT_TRUE(timeSyncRequested || timeSynced);
  ASSERT_TRUE(waitUntil([&] { return welcomed(form); }));
  EXPECT_TRUE(timeSynced);
  EXPECT_FALSE(form.Timer3.isActive());
  EXPECT_TRUE(form.Timer2.isActive());
  for (QWidget* control :
       std::initializer_list<QWidget*>{control<QLineEdit>(form, "Edit2"), control<QPushButton>(form, "Button3"),
                                       control<QCheckBox>(form, "CheckBox1"), control<QCheckBox>(form, "cbxPop"),
                                       control<QTableWidget>(form, "auctionList")})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  ASSERT_TRUE(form.searchThread);
  EXPECT_TRUE(searchThreadStarted);
  EXPECT_TRUE(captured.errors.empty());
  runFor(300ms); // the time worker has finished its pass: the greeting still stands
  EXPECT_EQ(status(form), "Welcome to Trovadex!");

  // Ten minutes later the clock is fetched again; the completion step runs once more, keeps the worker and the
  // search the user had written (slot 1's, which is kept across restarts too).
  TsearchThread* worker = form.searchThread.get();
  control<QLineEdit>(form, "Edit2")->setText("words");
  form.Timer6Timer();
  form.setStatusText("Could not connect to eBay, click here to try again");
  ASSERT_TRUE(waitUntil([&] { return timeSynced.load(); }));
  timeSyncFailed = true; // as after a failed re-synchronisation
  form.lblStatusClick();
  ASSERT_TRUE(waitUntil([&] { return welcomed(form); }));
  EXPECT_EQ(form.searchThread.get(), worker);
  EXPECT_EQ(control<QLineEdit>(form, "Edit2")->text(), "words");
  EXPECT_EQ(form.watcher()->slot(1).words, "words");
}

TEST(Lifecycle, CloseBeforeEbaysTimeEndsWithoutASearchWorker) {
  SandboxForTests sandbox;
  resetSharedState();
  sandbox->setFault(Fault::Hang);
  TForm1 form(sandbox.options());
  QSignalSpy closed(&form, &TForm1::closed);
  form.show();
  ASSERT_TRUE(waitUntil([&] { return status(form) == "Please wait - synchronising time with eBay........"; }));
  form.close();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(closing);
  EXPECT_FALSE(form.searchThread);
  EXPECT_FALSE(searchThreadStarted);
  const auto started = std::chrono::steady_clock::now();
  form.waitForThreads();
  // The hanging call is cut short by the close, not by its time-out (bound kept loose for CI).
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
  EXPECT_TRUE(form.timeThread->isFinished());
  EXPECT_TRUE(form.zibThread->isFinished());
}

TEST(Lifecycle, MenuExitClosesWithinAboutASecond) {
  SandboxForTests sandbox;
  resetSharedState();
  TForm1 form(sandbox.options());
  QSignalSpy closed(&form, &TForm1::closed);
  form.show();
  ASSERT_TRUE(waitUntil([&] { return welcomed(form); }));
  const auto started = std::chrono::steady_clock::now();
  control<QAction>(form, "Exit1")->trigger();
  EXPECT_TRUE(shuttingDown);
  ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 3s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms); // the shut-down timer's next tick
  EXPECT_EQ(status(form), "Trovadex is shutting down, this may take up to 30 seconds, please wait......");
  for (QTimer* timer : {&form.Timer1, &form.Timer2, &form.Timer3, &form.Timer5, &form.tmrShutdown})
    EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
  form.waitForThreads();
  EXPECT_TRUE(form.searchThread->isFinished());
}

TEST(Lifecycle, FailureCreatingTheTimeWorkerIsReportedAndTheWindowClosesItself) {
  SandboxForTests sandbox;
  resetSharedState();
  Captured captured;
  TForm1::Options options = quickOptions();
  options.beforeCreatingTimeThread = [] { throw std::runtime_error("no threads left"); };
  TForm1 form(sandbox.options(options));
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_EQ(captured.errors[0], "There has been an error while starting(std::runtime_error-creating time thread), "
                                "please email support@halvern.example");
  EXPECT_TRUE(shuttingDown);
  EXPECT_FALSE(form.timeThread);
  QSignalSpy closed(&form, &TForm1::closed);
  form.show();
  EXPECT_FALSE(form.zibThread);
  EXPECT_FALSE(form.Timer3.isActive());
  ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 3s));
  EXPECT_EQ(sandbox->requests().size(), 0u);
}

TEST(Lifecycle, MissingPictureIsNamedAndNothingAfterItIsCreated) {
  SandboxForTests sandbox;
  resetSharedState();
  Captured captured;
  QTemporaryDir empty;
  TForm1::Options options = quickOptions();
  options.programFolder = empty.path() + "/";
  TForm1 form(sandbox.options(options));
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("smallzib.bmp"), std::string::npos) << captured.errors[0];
  EXPECT_TRUE(shuttingDown);
  EXPECT_FALSE(form.watcher());
  EXPECT_FALSE(form.timeThread);
  QSignalSpy closed(&form, &TForm1::closed);
  form.show();
  ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 3s));
  EXPECT_FALSE(form.zibThread);
}

// After a failed start the window waits a second for its close; nothing it did not make may be reached then.
class FailedStart : public testing::TestWithParam<const char*> {};

TEST_P(FailedStart, EveryControlIsLockedAndClickingThemAllEndsInTheClose) {
  SandboxForTests sandbox;
  resetSharedState();
  Captured captured;
  QTemporaryDir empty;
  TForm1::Options options = quickOptions();
  if (std::string(GetParam()) == "missing picture")
    options.programFolder = empty.path() + "/";
  else
    options.beforeCreatingTimeThread = [] { throw std::runtime_error("no threads left"); };
  TForm1 form(sandbox.options(options));
  ASSERT_EQ(captured.errors.size(), 1u);
  QSignalSpy closed(&form, &TForm1::closed);
  form.show();
  for (const char* name : {"Edit2", "Button4", "rdgbin", "rdgend", "cbxDescription", "CheckBox1", "rdgSearch",
                           "cbxPop", "Button3", "btnView", "auctionList", "lblStatus"})
    EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
  // Every control of the window, as a user in a hurry would: a crash ends the test here.
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!widget->isVisible() || qobject_cast<QMenuBar*>(widget)) continue;
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::keyClick(widget, Qt::Key_Return);
  }
  ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 3s));
  EXPECT_EQ(captured.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, FailedStart, testing::Values("missing picture", "no time worker"),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'm' ? "MissingPicture" : "NoTimeWorker");
                         });

// A call cut short by the close failed no connection: the closing text stays.
TEST(Lifecycle, CloseDuringASearchKeepsTheClosingText) {
  SandboxForTests sandbox;
  sandbox->setFault(Fault::Hang, "GetSearchResults");
  auto form = startedWindow(sandbox.options());
  StatusLog log(*form);
  control<QLineEdit>(*form, "Edit2")->setText("lamp");
  control<QPushButton>(*form, "Button4")->click();
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GetSearchResults") == 1; }));
  form->close();
  form->waitForThreads();
  EXPECT_EQ(status(*form), "Trovadex is shutting down, this may take up to 30 seconds, please wait......");
  EXPECT_EQ(log.texts.back(), "Trovadex is shutting down, this may take up to 30 seconds, please wait......");
}

TEST(Lifecycle, HideAndRestoreRunTheShowHandlerWithoutEffect) {
  SandboxForTests sandbox;
  resetSharedState();
  TForm1 form(sandbox.options());
  form.show();
  ASSERT_TRUE(waitUntil([&] { return welcomed(form); }));
  TzibThread* mascot = form.zibThread.get();
  for (int i = 0; i < 3; ++i) {
    form.hide();
    form.show();
  }
  EXPECT_EQ(form.zibThread.get(), mascot);
  EXPECT_FALSE(form.Timer3.isActive());
  EXPECT_EQ(status(form), "Welcome to Trovadex!");
}

TEST(Lifecycle, TheTokenNeverShowsInAnyOutput) {
  SandboxForTests sandbox;
  resetSharedState();
  // A configuration file that others can read draws a warning; the token is in it and in the environment.
  const QString config = sandbox.folder.filePath("trovadex.conf");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("[ebay]\nauthToken=") + QByteArray::fromStdString(sandbox.account.authToken) + "\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  sandbox.settings["TROVADEX_CONFIG"] = config.toStdString();

  Captured captured;
  QTemporaryFile errors;
  ASSERT_TRUE(errors.open());
  std::fflush(stderr);
  const int savedStderr = dup(2);
  dup2(errors.handle(), 2);
  std::vector<std::string> statuses;
  {
    TForm1 form(sandbox.options());
    StatusLog log(form);
    form.show();
    EXPECT_TRUE(waitUntil([&] { return status(form) == "Welcome to Trovadex!"; }));
    sandbox->setFault(Fault::Http500);
    control<QLineEdit>(form, "Edit2")->setText("anything");
    control<QPushButton>(form, "Button4")->click();
    EXPECT_TRUE(waitUntil([&] { return !searchRequested; }));
    form.close();
    form.waitForThreads();
    statuses = log.texts;
  }
  std::fflush(stderr);
  dup2(savedStderr, 2);
  close(savedStderr);
  QFile out(errors.fileName());
  out.open(QIODevice::ReadOnly);
  const std::string printed = out.readAll().toStdString();
  EXPECT_NE(printed.find("can be read by other users"), std::string::npos) << printed;
  // The failed search is in the log, with the call, the kind of failure and the server's word.
  EXPECT_NE(printed.find("GetSearchResults failed (refused by the server): HTTP status 500"), std::string::npos)
      << printed;
  // The warning reaches a desktop user too: once, in a box.
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("can be read by other users"), std::string::npos) << captured.errors[0];
  const std::string token = sandbox.account.authToken.substr(0, 40);
  EXPECT_EQ(printed.find(token), std::string::npos);
  for (const auto& text : statuses) EXPECT_EQ(text.find(token), std::string::npos) << text;
  for (const auto& text : captured.errors) EXPECT_EQ(text.find(token), std::string::npos) << text;
  EXPECT_EQ(printed.find(sandbox->endpoint()), std::string::npos);
}

// The account is read once; then nothing the program starts, the browser first, inherits the secrets.
TEST(Lifecycle, TheSecretsLeaveTheEnvironmentOnceRead) {
  SandboxForTests sandbox;
  for (const auto& [name, value] : sandbox.settings) qputenv(name.c_str(), QByteArray::fromStdString(value));
  TForm1::Options options = sandbox.options();
  options.environment = {}; // the process's own
  auto form = startedWindow(options);
  EXPECT_FALSE(qEnvironmentVariableIsSet("TROVADEX_AUTH_TOKEN"));
  EXPECT_FALSE(qEnvironmentVariableIsSet("TROVADEX_CERT_ID"));
  EXPECT_TRUE(qEnvironmentVariableIsSet("TROVADEX_APP_ID")); // not a secret: eBay shows it in every link
  EXPECT_EQ(form->settings().authToken, sandbox.account.authToken);
  control<QLineEdit>(*form, "Edit2")->setText("camera");
  control<QPushButton>(*form, "Button4")->click();
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GetSearchResults") == 1 && !searchRequested; }));
  EXPECT_EQ(status(*form), "There are 50 results - click an item and press the button ->");
}

// An endpoint that is not HTTPS would send the account in the clear, and a configuration file another user
// can change could send it anywhere: the start is refused and says what to mend; nothing is sent.
TEST(Lifecycle, AnUnsafeEndpointOrConfigurationFileIsRefusedAtStart) {
  for (const bool unsafeFile : {false, true}) {
    SCOPED_TRACE(unsafeFile ? "a file others can change" : "an endpoint in the clear");
    SandboxForTests sandbox;
    std::string mend = "TROVADEX_API_ENDPOINT";
    if (unsafeFile) {
      const QString path = sandbox.folder.filePath("shared.conf");
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[ebay]\nendpoint = https://127.0.0.1:1/ws/api.dll\n");
      file.close();
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                          QFileDevice::WriteOther);
      sandbox.settings["TROVADEX_CONFIG"] = path.toStdString();
      mend = "(chmod go-w " + path.toStdString() + ")";
    } else {
      sandbox.settings["TROVADEX_API_ENDPOINT"] =
          "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/ws/api.dll";
    }
    resetSharedState();
    Captured captured;
    TForm1 form(sandbox.options());
    ASSERT_EQ(captured.errors.size(), 1u);
    EXPECT_NE(captured.errors[0].find(mend), std::string::npos) << captured.errors[0];
    EXPECT_EQ(captured.errors[0].find(sandbox.account.authToken.substr(0, 20)), std::string::npos);
    EXPECT_TRUE(shuttingDown);
    QSignalSpy closed(&form, &TForm1::closed);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 3s));
    EXPECT_TRUE(sandbox->requests().empty());
  }
}
