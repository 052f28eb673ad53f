#include "gui/workers/timethread.h"

#include "core/ebay/trading/officialtime.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "gui/workers/guicall.h"

void TtimeThread::run() {
  // Read while the window appears, rather than by the first call to eBay, which would wait for them.
  readSystemRoots();
  while (!isInterruptionRequested() && !shuttingDown) {
    if (timeSyncRequested) {
      std::string remembered;
      runOnGui([&] {
        remembered = form.statusText();
        form.setStatusText("Please wait - synchronising time with eBay........");
      });
      if (const auto now = getOfficialTime()) {
        // All at once on the window's thread. The sequencer, which greets the user as soon as it sees the
        // time, must not see it before the remembered text is back, or the text would cover the greeting;
        // and a new synchronisation asked for once this one is done must not be taken for this one.
        // A failure is reported, and the request ended, on the window's thread as well.
        runOnGui([&] {
          form.setEbayTime(*now);
          timeSynced = true;
          timeSyncRequested = false;
          form.Timer2.start();
          form.setStatusText(remembered);
        });
      }
      if (shuttingDown) {
        timeSyncRequested = false;
        return;
      }
    }
    msleep(100);
  }
}

std::optional<double> TtimeThread::getOfficialTime() {
  const Settings& settings = form.settings();
  if (settings.browse()) return form.browseTime();
  std::string answer;
  try {
    answer = form.XMLRequest(officialTimeRequest(settings.authToken), "GeteBayOfficialTime");
  } catch (const ETransportFailure&) {
    // Reported by the transport already. Not judged by timeSyncRequested: a click on the status line may
    // have raised it again in the meantime, and that retry must not be taken for this failure.
    return std::nullopt;
  }
  // An answer without a readable timestamp is no time at all: reported like a failed call, so the user
  // can retry, rather than leaving the clock unset or at 30 December 1899.
  const auto now = readOfficialTime(answer, settings.timeShiftHours);
  if (!now) runOnGui([this] { form.reportTimeSyncFailure(); });
  return now;
}
