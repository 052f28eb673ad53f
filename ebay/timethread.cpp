#include "ebay/timethread.h"

#include "app/globals.h"
#include "app/guicall.h"
#include "app/main.h"
#include "ebay/officialtime.h"

void TtimeThread::run() {
  while (!isInterruptionRequested() && !shuttingDown) {
    if (timeSyncRequested) {
      std::string remembered;
      runOnGui([&] {
        remembered = form.statusText();
        form.setStatusText("Please wait - synchronising time with eBay........");
      });
      getOfficialTime();
      if (timeSynced) runOnGui([&] { form.setStatusText(remembered); });
      if (shuttingDown) {
        timeSyncRequested = false;
        return;
      }
      timeSyncRequested = false;
    }
    msleep(100);
  }
}

void TtimeThread::getOfficialTime() {
  const Settings& settings = form.settings();
  std::string answer;
  try {
    answer = form.XMLRequest(officialTimeRequest(settings.authToken), "GeteBayOfficialTime");
  } catch (const ETransportFailure&) {
    // Reported by the transport already. Not judged by timeSyncRequested: a click on the status line may
    // have raised it again in the meantime, and that retry must not be taken for this failure.
    return;
  }
  // An answer without a readable timestamp is no time at all: reported like a failed call, so the user
  // can retry, rather than leaving the clock unset or at 30 December 1899.
  const auto now = readOfficialTime(answer, settings.timeShiftHours);
  if (!now) {
    runOnGui([this] { form.reportTimeSyncFailure(); });
    return;
  }
  ebayNow = *now;
  timeSynced = true;
  runOnGui([this] { form.Timer2.start(); });
}
