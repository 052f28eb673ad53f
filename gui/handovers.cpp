// What the two workers hand over to the window: a search read from the editor and shown once done, eBay's time,
// and the report of a failed call, in words chosen from how it failed.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ebay/failuretexts.h"
#include "core/text/errortext.h"
#include "gui/controls/radiogroup.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "ui_main.h"

SearchRun TForm1::beginSearchRun() {
  disablesearchoptions();
  clearGridCells();
  SearchRun run;
  // The close may have begun meanwhile: then nothing more is shown, and no eBay is asked.
  if (shuttingDown) return run;
  setStatusText("Searching eBay..... ");
  run.choices.words = ui->Edit2->text().toStdString();
  run.choices.listingType = ui->rdgbin->itemIndex();
  run.choices.endingWindow = ui->rdgend->itemIndex();
  run.choices.searchInDescription = ui->cbxDescription->isChecked();
  run.slot = selectedSlot;
  run.slotBuyItNow = watching->slot(selectedSlot).buyItNow;
  return run;
}

void TForm1::finishSearchRun(const SearchRun& run, std::optional<SearchDone>& done) {
  // A failed call ends the request itself: a "Search Now" pressed since is a new one and stays.
  bool endedByFailure = false;
  if (done && !done->outcome.ok()) {
    const EbayOutcome& outcome = done->outcome;
    // The close keeps its own text.
    if (outcome.failure != EbayFailure::Cancelled && searchRequested) {
      const std::string text = failureText(outcome, outcome.losesTheClock());
      reportSearchFailure(text);
      // eBay's clock went with the token: a click on the status line asks for both again.
      if (outcome.losesTheClock()) reportTimeSyncFailure(text);
    }
    endedByFailure = true;
  } else if (done) {
    setStatusText("Processing results");
    // An answer that tells eBay's time keeps the clock.
    if (done->outcome.ebayTime) setEbayTime(*done->outcome.ebayTime);
    if (done->unreadablePrice) reportError(*done->unreadablePrice);
    // Put in place in one step right before the redraw; the grid stays as it was after a failure.
    watching->slot(run.slot).results = std::move(done->rows);
    showresults(done->outcome.widened);
  } else if (!shuttingDown) {
    showresults();
  }
  enablesearchoptions();
  // Otherwise the request ends here, together with the hide button, so that a press absorbed by the finished run
  // cannot leave the button greyed with no search to bring it back.
  if (!endedByFailure) endSearchRequest();
  if (!timeSyncFailed) {
    itemsFound(watching->slot(run.slot).results.size());
    enablesearchoptions();
  }
}

void TForm1::searchRunError(const char* step, const std::string& errorClass) {
  reportError(errorMessage(errortext::searching, errorClass, step, config.supportAddress));
  // Never left in the searching state.
  enablesearchoptions();
  endSearchRequest();
}

std::string TForm1::beginTimeSync() {
  std::string remembered = statusText();
  setStatusText("Please wait - synchronising time with eBay........");
  return remembered;
}

void TForm1::timeSyncDone(double time, const std::string& remembered) {
  setEbayTime(time);
  timeSynced = true;
  timeSyncRequested = false;
  Timer2.start();
  setStatusText(remembered);
}

void TForm1::timeSyncFailure(const EbayOutcome& outcome) {
  // A failure belongs to the work that made the call. Not when the request has gone meanwhile.
  if (timeSyncRequested) reportTimeSyncFailure(failureText(outcome, true));
}

void TForm1::reportTimeSyncFailure(const std::string& text) {
  setStatusText(text);
  timeSyncRequested = false;
  timeSynced = false;
  timeSyncFailed = true;
}

void TForm1::reportSearchFailure(const std::string& text) {
  setStatusText(text);
  endSearchRequest();
}

void TForm1::endSearchRequest() {
  searchRequested = false;
  ui->Button3->setEnabled(true);
}

void TForm1::lblStatusClick() {
  if (!timeSyncFailed || shuttingDown) return;
  timeSyncFailed = false;
  if (!timeSynced) timeSyncRequested = true;
  Timer3.start();
}
