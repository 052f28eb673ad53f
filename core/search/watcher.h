#pragma once
// What Trovadex watches and knows, with no widget: the ten search slots and their last rows, the items seen by
// earlier searches, eBay's clock and the countdown to the next automatic search. It runs a search from the
// window's request to the grid's rows; the window observes it and draws.
//
// search() and keepSeenItems() are the search worker's and touch only the seen items, which nothing else reads;
// everything else is the window's thread's.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ebay/clock.h"
#include "core/ebay/ebayapi.h"
#include "core/rows/row.h"
#include "core/search/seenitems.h"
#include "core/search/slots.h"

// One search as the window asks for it, read from the editor in one step.
struct SearchRun {
  SearchChoices choices;
  int slot = 1;
  std::uint8_t slotBuyItNow = 0; // the slot's stored listing type, which decides what the time column counts
};

// A finished search: eBay's outcome (its items turned into rows) and what the window is to tell.
struct SearchDone {
  EbayOutcome outcome;     // the failure, eBay's time and what eBay changed; its items are in rows
  std::vector<Tferg> rows; // at most 50, those not among the same search's run before marked new
  std::optional<std::string> unreadablePrice; // which item's price could not be read, once per run
};

class Watcher {
public:
  // Prices in currencyCode are shown with currencySymbol; seenFile keeps the items seen across restarts.
  Watcher(EbayApi& ebay, std::string currencyCode, std::string currencySymbol, QString seenFile,
          ElapsedClock elapsed = sinceBoot);

  EbayApi& ebay() { return api; }

  // The search worker's: one search, its rows built and marked; now is eBay's clock.
  SearchDone search(const SearchRun& run, double now);
  // The search worker's, once the rows are shown: writes what the searches have seen since the last time to the
  // file. Gives why it cannot, to be told once until it can again; empty otherwise.
  std::string keepSeenItems();

  // The slots, numbered 1 to 10; another number throws std::out_of_range.
  TSearch& slot(int number) { return slots.slot(number); }

  // eBay's clock: synchronised with each answer that tells eBay's time, read between them.
  void setEbayTime(double time) { clock.synchronise(time); }
  double ebayTime() const { return clock.now(); }

  // The countdown to the next automatic search, in seconds, loaded from the interval chosen in "Search every:".
  int secondsToNextSearch = 0;
  void loadCountdown(int intervalIndex);

private:
  EbayApi& api;
  std::string currencyCode, currencySymbol;
  TSearchList slots;
  SeenItems seen;
  QString seenFile;
  bool seenChanged = false;
  bool seenSaveFailed = false;
  EbayClock clock;
};
