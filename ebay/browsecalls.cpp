// The Browse API's calls of the program, and the report of a failed one.
#include <QPushButton>

#include "app/globals.h"
#include "app/guicall.h"
#include "app/main.h"
#include "ebay/browserequest.h"
#include "ebay/browseresults.h"
#include "ebay/ebaylog.h"

namespace {
const std::string keysRefused = "eBay did not accept the application keys, click here to try again";
const std::string callLimit = "eBay's call limit is reached, please try again later";

// Cut short by the close: no connection failed, and the closing text stays.
void log(const BrowseOutcome& outcome) { logCall(outcome.logLine, outcome.failure == BrowseFailure::Cancelled); }
} // namespace

std::optional<double> TForm1::browseTime() {
  const BrowseOutcome outcome = browse->renewToken();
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
    runOnGui([&] {
      reportTimeSyncFailure(outcome.failure == BrowseFailure::KeysRefused ? keysRefused
                                                                          : "Could not connect to eBay, "
                                                                            "click here to try again");
    });
  return std::nullopt;
}

bool TForm1::browseSearch(const SearchChoices& choices, double now, std::vector<TSearchResults>& records) {
  BrowseOutcome outcome = browse->search(browseSearchUrl(config.browseEndpoint, choices, config.marketplace, now));
  if (outcome.failure == BrowseFailure::None) {
    if (readBrowseAnswer(outcome.body, records)) return true;
    outcome.failure = BrowseFailure::Other;
    outcome.logLine = "Browse search failed (unreadable answer): not a JSON object";
  }
  log(outcome);
  if (outcome.failure == BrowseFailure::Cancelled || !searchRequested) return false;
  runOnGui([&] {
    switch (outcome.failure) {
    case BrowseFailure::KeysRefused:
      // The search ends, and eBay's clock goes with the token: a click on the status line asks for both again.
      reportSearchFailure(keysRefused);
      reportTimeSyncFailure(keysRefused);
      break;
    case BrowseFailure::CallLimit:
      reportSearchFailure(callLimit);
      break;
    default:
      reportSearchFailure();
      break;
    }
  });
  return false;
}
