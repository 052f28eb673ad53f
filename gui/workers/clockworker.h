#pragma once
#include <string>

#include "core/ebay/ebayapi.h"
#include "gui/workers/sleepingworker.h"

// What the time worker asks of the window: each runs on the window's thread, and the worker waits for it.
class ClockWindow {
public:
  // Says that eBay's time is being asked for, and gives the status text it replaced.
  virtual std::string beginTimeSync() = 0;
  // eBay's time has come in, and set the way to eBay's clock: the replaced text is back.
  virtual void timeSyncDone(const std::string& remembered) = 0;
  // eBay could not tell its time (never called for a call cut short by the close).
  virtual void timeSyncFailure(const EbayOutcome& outcome) = 0;

protected:
  ~ClockWindow() = default;
};

// Keeps eBay's clock: each time it is asked while timeSyncRequested is raised it asks eBay for its official time,
// and then, once on each of eBay's days, for its limits of the day's calls; it sleeps in between.
class ClockWorker : public SleepingWorker {
public:
  ClockWorker(EbayApi& ebay, ClockWindow& window) : ebay(ebay), window(window) {}

protected:
  void run() override;

private:
  // One synchronisation: eBay's time, or how eBay could not tell it.
  EbayOutcome getOfficialTime() { return ebay.officialTime(); }
  EbayApi& ebay;
  ClockWindow& window;
};
