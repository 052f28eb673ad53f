#include "gui/workers/searchthread.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ebay/trading/searchrequest.h"
#include "core/ebay/trading/tradinganswer.h"
#include "core/rows/rows.h"
#include "core/search/slots.h"
#include "core/text/errortext.h"
#include "gui/controls/radiogroup.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "gui/workers/guicall.h"

namespace {
void reportSearchError(const TForm1& form, const char* step) {
  reportError(
      errorMessage(errortext::searching, currentExceptionClassName(), step, form.settings().supportAddress));
}
} // namespace

void TsearchThread::run() {
  while (!isInterruptionRequested() && !shuttingDown) {
    if (searchRequested) {
      try {
        runOnGui([this] { form.disablesearchoptions(); });
      } catch (...) {
        reportSearchError(form, "before trying search");
      }
      bool endedByTransport = false;
      try {
        endedByTransport = runsearch();
        runOnGui([this] { form.enablesearchoptions(); });
      } catch (...) {
        // Never left in the searching state: the options come back here, the hide button just below.
        reportSearchError(form, "after trying search");
        runOnGui([this] { form.enablesearchoptions(); });
      }
      // A failed call has ended the request already: a "Search Now" pressed since is a new one and stays.
      // Otherwise the request ends here, on the window's thread together with the hide button, so that a
      // press absorbed by the finished run cannot leave the button greyed with no search to bring it back.
      if (!endedByTransport) runOnGui([this] { form.endSearchRequest(); });
      if (!timeSyncFailed) {
        try {
          runOnGui([this] { form.itemsFound(searchList->slot(1).results.size()); });
        } catch (...) {
          reportSearchError(form, "after trying search");
        }
        runOnGui([this] { form.enablesearchoptions(); });
      }
    }
    msleep(100);
  }
}

bool TsearchThread::runsearch() {
  runOnGui([this] { form.clearGridCells(); });
  if (shuttingDown) return false;
  std::vector<TSearchResults> searchResults;
  runOnGui([this] { form.setStatusText("Searching eBay..... "); });

  SearchChoices choices;
  RowContext context;
  runOnGui([&] {
    choices.words = form.Edit2->text().toStdString();
    choices.listingType = form.rdgbin->itemIndex();
    choices.endingWindow = form.rdgend->itemIndex();
    choices.searchInDescription = form.cbxDescription->isChecked();
    context.slotBuyItNow = searchList->slot(1).buyItNow;
  });

  if (!choices.words.empty()) {
    const Settings& settings = form.settings();
    std::string widened;
    if (settings.browse()) {
      // A failure is reported already; the grid stays empty and the rows as they were.
      if (!form.browseSearch(choices, ebayNow, searchResults, widened)) return true;
      runOnGui([this] { form.setStatusText("Processing results"); });
    } else {
      std::string answer;
      try {
        answer = form.XMLRequest(searchRequest(choices, settings.authToken, settings.countryCode, ebayNow),
                                 "GetSearchResults");
      } catch (const ETransportFailure&) {
        return true; // reported by the transport; the grid stays empty and the rows as they were
      }
      runOnGui([this] { form.setStatusText("Processing results"); });
      cutAnswer(answer, settings.currencyCode, searchResults);
    }
    context.listingType = choices.listingType;
    context.endingWindow = choices.endingWindow;
    context.now = ebayNow;
    context.currencyCode = settings.currencyCode;
    context.currencySymbol = settings.currencySymbol;
    RowBuild build = buildRows(searchResults, context);
    if (build.unreadablePrice) reportError(*build.unreadablePrice);
    if (!build.rows.empty()) form.markNewItems(choices, build.rows);
    // Built aside, put in place in one step right before the redraw.
    runOnGui([&] {
      searchList->slot(1).results = std::move(build.rows);
      form.showresults(widened);
    });
  } else {
    runOnGui([this] { form.showresults(); });
  }
  runOnGui([this] {
    form.enablesearchoptions();
    form.Button3->setEnabled(true);
  });
  return false;
}
