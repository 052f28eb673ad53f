#pragma once
// What Trovadex watches and knows, with no widget, on the window's thread: the ten search slots and their last
// rows, and what to search next and when (the scheduler). A search begins here (beginRun), runs on the search
// worker (SearchRunner), and ends here (finish), which puts its rows in place and decides what it means; the
// window only draws what it is told. Nothing here is touched by another thread.
#include <QString>
#include <chrono>
#include <optional>
#include <string>

#include "core/ebay/ebayapi.h"
#include "core/search/failurenews.h"
#include "core/search/searchrunner.h"
#include "core/search/searchscheduler.h"
#include "core/search/searchslots.h"

// What a finished search means, for the window to draw.
struct SearchReport {
  // eBay answered: the slot holds this search's rows now, and the bar and (for the shown slot) the grid draw them.
  bool answered = false;
  bool failed = false; // the call failed: status says why, and the grid keeps what it showed
  // What the status line says: why the search failed; for the slot shown, the count of its rows, said once they
  // are drawn; for another slot, what it found. Empty when there is nothing to say (the close cut the search
  // short).
  std::string status;
  // eBay's clock went with the failure: a click on the status line asks for it again.
  bool clockLost = false;
  std::optional<std::string> unreadablePrice; // told in a box
};

class Watcher {
public:
  // slotsFile, in the data folder, keeps the slots' searches across restarts; it is read here. roundSpacing and
  // elapsed: the scheduler's.
  Watcher(EbayApi& ebay, QString slotsFile, std::chrono::milliseconds roundSpacing,
          ElapsedClock elapsed = sinceBoot);

  // The slots, numbered 1 to 10; another number throws std::out_of_range.
  SearchSlot& slot(int number) { return slots.slot(number); }
  // The window's size, kept with the searches (keepSlots); none: the window's default.
  std::optional<WindowSize>& windowSize() { return slots.windowSize; }
  // After each change of a slot's search: writes the searches to the file. Gives why it cannot, to be told once
  // until it can again; empty otherwise.
  std::string keepSlots();

  // What to search next and when.
  SearchScheduler& scheduler() { return scheduling; }
  const SearchScheduler& scheduler() const { return scheduling; }

  // The search under way as it begins: its slot's search, and eBay's clock now. Throws std::logic_error when no
  // search is under way.
  SearchRun beginRun() const;
  // The search under way has finished: done is empty when no search was made (no words, or the close). Puts an
  // answer's rows into its slot, and takes eBay's clock or the rest of the round from the scheduler where the
  // failure says so. shown: the slot is the one the window shows.
  SearchReport finish(const SearchRun& run, std::optional<SearchDone> done, bool shown);

private:
  EbayApi& api;
  SearchSlots slots;
  QString slotsFile;
  FailureNews slotsNews;
  SearchScheduler scheduling;
};
