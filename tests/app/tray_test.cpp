// Hiding into the tray and coming back. Headless there is no tray, so this is the minimising path.
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

#include "app/guicall.h"
#include "app/tray.h"
#include "support/guitest.h"

namespace {
bool hidden(const TForm1& form) { return form.isMinimized() || !form.isVisible(); }
} // namespace

TEST(Tray, HideThenALeftClickBringsTheWindowBack) {
  SandboxForTests sandbox;
  auto form = startedWindow();
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  QTest::mouseClick(control<QPushButton>(*form, "Button3"), Qt::LeftButton);
  EXPECT_TRUE(popUpArmed);
  EXPECT_TRUE(hidden(*form));
  for (auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick,
                      QSystemTrayIcon::Unknown}) {
    form->UMNotifyIcon(reason);
    EXPECT_TRUE(popUpArmed);
    EXPECT_TRUE(hidden(*form));
  }
  form->UMNotifyIcon(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(popUpArmed);
  EXPECT_FALSE(hidden(*form));
  EXPECT_FALSE(form->tray->iconShown());
}

TEST(Tray, HidingAndRestoringAgainStartsNothingTwice) {
  SandboxForTests sandbox;
  auto form = startedWindow();
  const QThread* mascot = form->zibThread.get();
  const QThread* worker = form->searchThread.get();
  for (int i = 0; i < 4; ++i) {
    form->Button4Click();
    EXPECT_TRUE(hidden(*form));
    form->UMNotifyIcon(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(hidden(*form));
  }
  EXPECT_EQ(form->zibThread.get(), mascot);
  EXPECT_EQ(form->searchThread.get(), worker);
  EXPECT_FALSE(form->Timer3.isActive());
  EXPECT_EQ(status(*form), "Welcome to Trovadex!");
}

TEST(Tray, AWorkerBringsTheWindowBackThroughTheWindowsThread) {
  SandboxForTests sandbox;
  auto form = startedWindow();
  form->Button4Click();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    runOnGui([&] { form->popup(); });
    done = true;
  });
  ASSERT_TRUE(waitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_FALSE(hidden(*form));
  EXPECT_FALSE(popUpArmed);
}

TEST(Tray, TheHideButtonIsGreyWhileASearchIsRequested) {
  SandboxForTests sandbox;
  sandbox->setFault(Fault::Hang, "GetSearchResults");
  auto form = startedWindow();
  auto* hideButton = control<QPushButton>(*form, "Button3");
  control<QLineEdit>(*form, "Edit2")->setText("lamp");
  control<QPushButton>(*form, "Button4")->click();
  EXPECT_FALSE(hideButton->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return !searchRequested; }));
  EXPECT_TRUE(hideButton->isEnabled());
}
