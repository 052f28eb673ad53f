#include "gui/workers/clockworker.h"

#include "core/ebay/transport.h"
#include "gui/globals.h"
#include "gui/workers/guicall.h"

void ClockWorker::run() {
  const std::lock_guard running(lifetime);
  // Read while the window appears, rather than by the first call to eBay, which would wait for them.
  readSystemRoots();
  while (!shuttingDown) {
    if (timeSyncRequested) {
      std::string remembered;
      runOnGui([&] { remembered = window.beginTimeSync(); });
      const EbayOutcome outcome = getOfficialTime();
      // All at once on the window's thread. The start's greeting, which follows the time, must not come before the
      // remembered text is back, or the text would cover it; and a new synchronisation asked for once this one is
      // done must not be taken for this one.
      if (outcome.ok())
        runOnGui([&] { window.timeSyncDone(remembered); });
      else if (outcome.failure != EbayFailure::Cancelled)
        runOnGui([&] { window.timeSyncFailure(outcome); });
      // eBay's own count of the day's calls, once the clock tells which of eBay's days it is; after the greeting,
      // which must not wait for it.
      if (outcome.ok()) ebay.askLimits();
      if (shuttingDown) {
        timeSyncRequested = false;
        return;
      }
    }
    // Asked again while this synchronisation ran, it finds the request served and sleeps again.
    if (!sleepUntilAsked()) return;
  }
}
