// The search editor: the words box, the choices, and "Search Now".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/errortext.h"
#include "core/text/plaintext.h"
#include "gui/controls/clickable.h"
#include "gui/controls/radiogroup.h"
#include "gui/controls/resultsgrid.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "gui/tray.h"
#include "ui_mainwindow.h"

void MainWindow::unlockEditor() {
  ui->listingTypeGroup->setEnabled(true);
  ui->timeWindowGroup->setEnabled(true);
  ui->searchInDescriptionBox->setEnabled(true);
  ui->searchWordsEdit->setEnabled(true);
  enableRefinements(true);
  // Locking the box moved the focus on to "Search Now"; typing goes on where it was.
  if (focusBackToBox) {
    focusBackToBox = false;
    ui->searchWordsEdit->setFocus();
  }
}

void MainWindow::lockEditor() {
  ui->listingTypeGroup->setEnabled(false);
  ui->timeWindowGroup->setEnabled(false);
  ui->searchInDescriptionBox->setEnabled(false);
  enableRefinements(false);
  // Options disabled because the box is empty leave the box itself usable; so does another slot's search.
  if (shownSlotSearching()) ui->searchWordsEdit->setEnabled(false);
}

void MainWindow::updateEditorLocks() {
  if (!ui->searchWordsEdit->text().isEmpty())
    unlockEditor();
  else
    lockEditor();
}

void MainWindow::clearEditor() {
  fillingEditor = true;
  ui->searchWordsEdit->clear();
  fillingEditor = false;
  ui->timeWindowGroup->setItemIndex(5); // clamped to "Whenever"
  ui->listingTypeGroup->setItemIndex(0);
  ui->searchInDescriptionBox->setChecked(false);
  fillRefinements({});
}

void MainWindow::onSearchWordsChanged() {
  SearchSlot* slot = shownSlot();
  if (fillingEditor || !slot) return;
  try {
    if (!ui->searchWordsEdit->text().isEmpty()) {
      slot->search.words = ui->searchWordsEdit->text().toStdString();
      searchChanged(selectedSlot);
      unlockEditor();
      return;
    }
    lockEditor();
    // An emptied box empties its slot: no words, no rows, and nothing waiting in it.
    slot->empty();
    if (tray) tray->forget(selectedSlot);
    clearEditor();
    searchChanged(selectedSlot);
    setStatusText("");
    ui->viewButton->hide();
    ui->resultsGrid->showNothing();
  } catch (...) {
    reportError(
        errorMessage(errortext::general, currentExceptionClassName(), "edit search box", config.supportAddress));
  }
}

void MainWindow::onSearchWordsKey(int key) {
  // Enter while this slot's search is under way does nothing; during another slot's, it asks for this one.
  if (key == 13 && !shownSlotSearching()) onSearchNowClicked();
}

void MainWindow::onSearchNowClicked() {
  if (!watching) return;
  // Pressed while this slot's search is under way, the press is that search, which is said to be on its way.
  if (shownSlotSearching()) {
    if (watching->scheduler().clockKnown()) setStatusText("Connecting to eBay.......");
    return;
  }
  // Asked while another slot's search is under way, this one goes right after it rather than being lost in it.
  if (watching->scheduler().ask(selectedSlot)) searchWhatIsDue();
}

void MainWindow::onListingTypeChosen() {
  const int item = ui->listingTypeGroup->itemIndex();
  ui->timeWindowGroup->setTitle(item == 0 ? "Ending in next:" : "Started in last:");
  keepChoice([&](SearchSlot& slot) { slot.search.listingType = item; });
}

void MainWindow::onTimeWindowChosen() {
  keepChoice([&](SearchSlot& slot) { slot.search.endingWindow = ui->timeWindowGroup->itemIndex(); });
}

void MainWindow::onSearchInDescriptionToggled() {
  keepChoice([&](SearchSlot& slot) { slot.search.inDescription = ui->searchInDescriptionBox->isChecked(); });
}

void MainWindow::keepChoice(const std::function<void(SearchSlot&)>& store) {
  SearchSlot* slot = shownSlot();
  if (fillingEditor || !slot) return;
  store(*slot);
  searchChanged(selectedSlot);
}

void MainWindow::onConditionChosen() {
  onRefinementsEdited();
  // A condition the way to eBay cannot take, once cleared, cannot be chosen again.
  enableRefinements(ui->searchWordsEdit->isEnabled() && !ui->searchWordsEdit->text().isEmpty());
}

void MainWindow::onRefinementsEdited() {
  if (fillingEditor || !shownSlot()) return;
  TypedRefinements typed{ui->lowestPriceEdit->text(), ui->highestPriceEdit->text(),
                         static_cast<Condition>(ui->conditionBox->currentIndex()), ui->leaveOutEdit->text()};
  const RefinementsReading reading = readRefinements(typed);
  showRefinementProblems(reading);
  if (reading.refinements) keepChoice([&](SearchSlot& slot) { slot.search.refinements = *reading.refinements; });
}

void MainWindow::showRefinementProblems(const RefinementsReading& reading) {
  refinementsProblem.clear();
  const std::pair<QLineEdit*, const QString*> fields[] = {{ui->lowestPriceEdit, &reading.lowestPriceProblem},
                                                          {ui->highestPriceEdit, &reading.highestPriceProblem},
                                                          {ui->leaveOutEdit, &reading.leaveOutProblem}};
  for (const auto& [field, problem] : fields) {
    // The word stays at the field (its tooltip, and what a screen reader says of it) until the field can be
    // taken; the field's text turns red meanwhile.
    field->setToolTip(problem->isEmpty() ? QString() : tooltipLines({*problem}));
    field->setAccessibleDescription(*problem);
    QPalette colours = field->palette();
    colours.setColor(QPalette::Text, problem->isEmpty() ? palette().color(QPalette::Text) : QColor(200, 0, 0));
    field->setPalette(colours);
    if (!problem->isEmpty() && refinementsProblem.empty())
      refinementsProblem = field->accessibleName().toLower().toStdString() + ": " + problem->toStdString();
  }
  // Said at once below the editor, as the field that cannot be taken is being typed in.
  if (!refinementsProblem.empty()) setStatusText("Please correct the " + refinementsProblem);
}

void MainWindow::enableRefinements(bool enabled) {
  for (QWidget* field :
       std::initializer_list<QWidget*>{ui->lowestPriceEdit, ui->highestPriceEdit, ui->leaveOutEdit})
    field->setEnabled(enabled);
  // Where eBay's answer carries no condition, none can be chosen; one the search holds from before can still be
  // set back to any, and until then the search is refused rather than run without it.
  const bool conditionTaken = !ebay || ebay->takesCondition();
  ui->conditionBox->setEnabled(enabled && (conditionTaken || ui->conditionBox->currentIndex() != 0));
  ui->conditionBox->setToolTip(conditionTaken ? QString()
                                              : "Condition cannot be used with the Trading API: its answers do "
                                                "not tell an item's condition");
}

void MainWindow::fillRefinements(const Refinements& refinements) {
  const TypedRefinements typed = typedRefinements(refinements);
  const bool filling = fillingEditor;
  fillingEditor = true;
  ui->lowestPriceEdit->setText(typed.lowestPrice);
  ui->highestPriceEdit->setText(typed.highestPrice);
  ui->conditionBox->setCurrentIndex(static_cast<int>(typed.condition));
  ui->leaveOutEdit->setText(typed.leaveOut);
  fillingEditor = filling;
  showRefinementProblems(readRefinements(typed));
}

SearchSlot* MainWindow::shownSlot() {
  return watching && selectedSlot >= 1 ? &watching->slot(selectedSlot) : nullptr;
}

bool MainWindow::shownSlotSearching() const {
  return watching && selectedSlot >= 1 && watching->scheduler().underWay() == selectedSlot;
}
