// Hiding into the system tray and coming back.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "core/search/slots.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "gui/tray.h"

void TForm1::Button4Click() {
  if (!tray) return;
  tray->hide();
  popUpArmed = true;
}

void TForm1::UMNotifyIcon(QSystemTrayIcon::ActivationReason reason) {
  // Only the left button brings the window back; moves, other buttons and double-clicks do nothing.
  if (reason == QSystemTrayIcon::Trigger) popup();
}

void TForm1::popup() {
  // Once the program is closing, the window stays as the close leaves it.
  if (!tray || closing || shuttingDown) return;
  tray->restore();
  popUpArmed = false;
  waitingNew.clear();
}

void TForm1::itemsFound(std::size_t items) {
  if (!popUpArmed || items == 0) return;
  if (cbxPop->isChecked()) return popup();
  // Staying hidden: the tray tells what was found, and what is new since the search before.
  QStringList titles;
  int fresh = 0;
  for (const Tferg& row : searchList->slot(1).results) {
    if (!row.isNew) continue;
    ++fresh;
    waitingNew.insert(row.itemId);
    if (titles.size() < 3) titles << QString::fromStdString(row.title);
  }
  tray->tellFound(static_cast<int>(items), static_cast<int>(waitingNew.size()));
  if (fresh > 0)
    tray->tellNew(QString("%1 new %2 for \"%3\"").arg(fresh).arg(fresh == 1 ? "item" : "items").arg(Edit2->text()),
                  titles);
}

void TForm1::markNewItems(const SearchChoices& choices, std::vector<Tferg>& rows) {
  std::vector<std::string> items;
  for (const Tferg& row : rows) items.push_back(row.itemId);
  const auto fresh = seen.completeRun(
      {choices.words, choices.listingType, choices.endingWindow, choices.searchInDescription}, items);
  const std::set<std::string> isNew(fresh.begin(), fresh.end());
  for (Tferg& row : rows) row.isNew = isNew.count(row.itemId) > 0;
  const QString why = saveSeenItems(seen, seenFile);
  // Told once, not at every automatic search; a save that works again makes the next failure news again.
  if (!why.isEmpty() && !seenSaveFailed)
    reportError("Trovadex cannot keep the items it has seen (" + why.toStdString() +
                "). Until it can, items already seen may show as new after a restart.");
  seenSaveFailed = !why.isEmpty();
}
