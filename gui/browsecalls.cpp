// The Browse API's calls of the program, and the report of a failed one.
#include <QPushButton>

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/browse/browseresults.h"
#include "core/ebay/browse/browsetexts.h"
#include "core/ebay/ebaylog.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "gui/workers/guicall.h"

namespace {
// Cut short by the close: no connection failed, and the closing text stays.
void log(const BrowseOutcome& outcome) { logCall(outcome.logLine, outcome.failure == BrowseFailure::Cancelled); }

// A failed token call leaves no token, and so no clock: the status line asks for both again.
bool stopsTheClock(const BrowseOutcome& outcome) {
  return outcome.tokenCall &&
         (outcome.failure == BrowseFailure::KeysRefused || outcome.failure == BrowseFailure::RequestFault);
}
} // namespace

std::optional<double> TForm1::browseTime() {
  const BrowseOutcome outcome = browse->clockTime();
  if (outcome.failure == BrowseFailure::None) {
    if (outcome.ebayTime) return *outcome.ebayTime - config.timeShiftHours / 24.0;
    // An answer without a readable Date is no time at all: reported like a failed call, so the user can retry.
    qCWarning(ebayLog) << "application token: the answer has no readable Date header, so no time";
    runOnGui([this] { reportTimeSyncFailure(); });
    return std::nullopt;
  }
  log(outcome);
  // A failure belongs to the work that made the call; the close reports nothing.
  if (outcome.failure != BrowseFailure::Cancelled && timeSyncRequested)
    runOnGui([&] { reportTimeSyncFailure(browseFailureText(outcome, true)); });
  return std::nullopt;
}

bool TForm1::browseSearch(const SearchChoices& choices, double now, std::vector<TSearchResults>& records,
                          std::string& widened) {
  // Words eBay would cut or refuse are never sent: the user hears why at once.
  if (const std::string problem = browseWordsProblem(choices.words); !problem.empty()) {
    // The close keeps its own text.
    if (searchRequested) runOnGui([&] { reportSearchFailure(problem); });
    return false;
  }
  BrowseOutcome outcome =
      browse->search(browseSearchUrl(config.browseEndpoint, choices, config.marketplace, now, config.locatedIn()));
  if (outcome.failure == BrowseFailure::None) {
    // Every answer carries eBay's time: the clock goes on from the latest.
    if (outcome.ebayTime) runOnGui([&] { setEbayTime(*outcome.ebayTime - config.timeShiftHours / 24.0); });
    if (readBrowseAnswer(outcome.body, records)) {
      if (!outcome.warnings.empty())
        logCall("Browse search: eBay answered a changed search: " + describeForLog(outcome.warnings));
      widened = widenedSearchText(outcome.warnings);
      return true;
    }
    outcome.failure = BrowseFailure::Other;
    outcome.logLine = "Browse search failed (unreadable answer): not a JSON object";
  }
  log(outcome);
  if (outcome.failure == BrowseFailure::Cancelled || !searchRequested) return false;
  runOnGui([&] {
    const std::string text = browseFailureText(outcome, stopsTheClock(outcome));
    reportSearchFailure(text);
    // The search ends, and eBay's clock goes with the token: a click on the status line asks for both again.
    if (stopsTheClock(outcome)) reportTimeSyncFailure(text);
  });
  return false;
}
