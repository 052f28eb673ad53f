// What is new since the search before: its rows are bold, the tray tells of them while the window is hidden, and
// what was seen is remembered across a restart.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "support/guitest.h"

using namespace std::chrono_literals;

namespace {

const SandboxTime start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 9h;

std::unique_ptr<MainWindow> window(const SandboxForTests& sandbox, bool trayAvailable) {
  MainWindow::Options options = quickOptions();
  options.trayAvailable = trayAvailable;
  auto form = startedWindow(sandbox.options(options));
  control<QLineEdit>(*form, "searchWordsEdit")->setText("e");
  control<RadioGroup>(*form, "timeWindowGroup")
      ->findChildren<QRadioButton*>()
      .at(0)
      ->click(); // ending within the hour
  control<QCheckBox>(*form, "popUpBox")->setChecked(false);
  return form;
}

// One run as the automatic search starts it; its rows' ids, and the ids drawn bold.
std::pair<QStringList, QStringList> run(MainWindow& form) {
  control<QPushButton>(form, "searchNowButton")->click();
  EXPECT_TRUE(waitUntil([&] { return searchOver(form) && status(form).startsWith("There"); }));
  runFor(200ms); // the worker's last hand-overs
  auto* grid = control<QTableWidget>(form, "resultsGrid");
  QStringList ids, bold;
  for (int r = 1; r < grid->rowCount(); ++r) {
    ids << grid->item(r, 0)->text();
    bool allBold = true;
    for (int c = 0; c < 6; ++c) allBold = allBold && grid->item(r, c)->font().bold();
    if (allBold) bold << grid->item(r, 0)->text();
    if (grid->item(r, 0)->font().bold() != allBold) ADD_FAILURE() << "a row half bold";
    EXPECT_EQ(grid->item(r, 1)->toolTip().contains("New since the search before"), allBold);
  }
  return {ids, bold};
}

} // namespace

TEST(Watcher, NewRowsAreBoldAndTheTrayTellsOfThemWhileHidden) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setClock(start);
  Captured captured;
  auto form = window(sandbox, true);
  control<QPushButton>(*form, "hideButton")->click(); // into the tray
  const auto [first, firstBold] = run(*form);
  ASSERT_EQ(first.size(), 50);
  EXPECT_TRUE(firstBold.isEmpty()) << "a first run has nothing new";
  EXPECT_TRUE(captured.notices.empty());
  EXPECT_EQ(trayIcon(*form)->toolTip(), "Trovadex - 50 items found");

  // Half an hour earlier on eBay's side: listings ending later than the hour come into the window.
  sandbox->setClock(start - 30min);
  const auto [second, secondBold] = run(*form);
  const QStringList expectedNew = newAmong(second, first);
  ASSERT_FALSE(expectedNew.isEmpty());
  EXPECT_EQ(secondBold, expectedNew);
  EXPECT_FALSE(form->isVisible());
  // The first three new rows' titles, as the grid shows them.
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  QStringList titles;
  for (int r = 1; r < grid->rowCount() && titles.size() < 3; ++r)
    if (grid->item(r, 1)->font().bold()) titles << grid->item(r, 1)->text();
  // As written, or escaped where the test's session bus has a notification server that reads markup (which form
  // for which desktop is tray_test.cpp's).
  const QString heading = QString("%1 new items for \"e\"\n").arg(expectedNew.size()), body = titles.join('\n');
  EXPECT_TRUE(captured.lastNotice() == heading + body || captured.lastNotice() == heading + body.toHtmlEscaped())
      << captured.lastNotice().toStdString();
  EXPECT_EQ(trayIcon(*form)->toolTip(), QString("Trovadex - 50 items found, %1 new").arg(expectedNew.size()));

  // The same again: nothing new, nothing told, and the tip still counts what waits.
  const auto [third, thirdBold] = run(*form);
  EXPECT_TRUE(thirdBold.isEmpty());
  EXPECT_EQ(captured.notices.size(), 1u);
  EXPECT_EQ(trayIcon(*form)->toolTip(), QString("Trovadex - 50 items found, %1 new").arg(expectedNew.size()));

  // A click on the notification brings the window back as a click on the icon does.
  Q_EMIT trayIcon(*form)->messageClicked();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(trayIconShown(*form));
}

TEST(Watcher, WithoutATrayTheTaskbarEntryAsksForAttention) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setClock(start);
  Captured captured;
  auto form = window(sandbox, false);
  control<QPushButton>(*form, "hideButton")->click(); // minimised
  run(*form);
  EXPECT_TRUE(captured.notices.empty());
  sandbox->setClock(start - 30min);
  run(*form);
  ASSERT_EQ(captured.notices.size(), 1u);
  EXPECT_FALSE(captured.notices[0].icon);
  EXPECT_EQ(captured.notices[0].window, form.get());
  EXPECT_TRUE(captured.lastNotice().contains(" new item")) << captured.lastNotice().toStdString();
}

TEST(Watcher, WhatWasSeenIsRememberedAcrossARestartAndADamagedMemoryIsNoFailure) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setClock(start);
  QStringList first;
  {
    auto form = window(sandbox, true);
    first = run(*form).first;
    form->close();
    form->waitForWorkers();
  }
  ASSERT_EQ(first.size(), 50);
  ASSERT_TRUE(QFile::exists(sandbox.seenItemsFile()));
  {
    // After a restart the run before is still known: only what it did not have is new.
    auto form = window(sandbox, true);
    sandbox->setClock(start - 30min); // after the window has taken eBay's time
    const auto [ids, bold] = run(*form);
    const QStringList expectedNew = newAmong(ids, first);
    ASSERT_FALSE(expectedNew.isEmpty());
    EXPECT_EQ(bold, expectedNew);
    form->close();
    form->waitForWorkers();
  }
  // A damaged memory: the start goes on, the next run is a first run, and the file is written anew.
  QFile damaged(sandbox.seenItemsFile());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("{\"version\": 1, \"searches\": [{\"wor");
  damaged.close();
  Captured captured;
  sandbox->setClock(start);
  auto form = window(sandbox, true);
  const auto [ids, bold] = run(*form);
  EXPECT_EQ(ids.size(), 50);
  EXPECT_TRUE(bold.isEmpty());
  EXPECT_TRUE(captured.errors.empty());
  QFile written(sandbox.seenItemsFile());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("\"words\":\"e\""));
}

// A memory that cannot be kept (here a folder stands at its path, as a full disk or a removed folder would
// refuse it) is told to the user once, not at every search, and the searches go on.
TEST(Watcher, AMemoryThatCannotBeKeptIsToldOnce) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setClock(start);
  ASSERT_TRUE(QDir().mkpath(sandbox.seenItemsFile() + "/in-the-way"));
  Captured captured;
  auto form = window(sandbox, true);
  EXPECT_EQ(run(*form).first.size(), 50);
  EXPECT_EQ(run(*form).first.size(), 50);
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("cannot keep the items it has seen"), std::string::npos) << captured.errors[0];
  EXPECT_NE(captured.errors[0].find(sandbox.seenItemsFile().toStdString()), std::string::npos)
      << captured.errors[0];
}
