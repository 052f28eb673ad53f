#include "core/search/watcher.h"

#include <stdexcept>

#include "core/ebay/failuretexts.h"
#include "core/search/searchslotsfile.h"
#include "core/search/searchtexts.h"

Watcher::Watcher(EbayApi& ebay, QString slotsPath, std::chrono::milliseconds roundSpacing, ElapsedClock elapsed)
    : api(ebay), slotsFile(std::move(slotsPath)),
      scheduling(
          slots, [&ebay] { return ebay.callsToday(); }, roundSpacing, std::move(elapsed)) {
  loadSlots(slotsFile, slots);
}

std::string Watcher::keepSlots() {
  const QString why = saveSlots(slots, slotsFile);
  return slotsNews.after(why, "Trovadex cannot keep your searches (" + why.toStdString() +
                                  "). Until it can, they will be gone after a restart.");
}

SearchRun Watcher::beginRun() const {
  const std::optional<int> number = scheduling.underWay();
  if (!number) throw std::logic_error("no search is under way");
  // Read here rather than kept ticking: the clock counts the time since eBay last told it. A search is under way
  // only once eBay's clock is known.
  return {slots.slot(*number).search, *number, api.ebayTimeNow().value_or(0)};
}

SearchReport Watcher::finish(const SearchRun& run, std::optional<SearchDone> done, bool shown) {
  SearchReport report;
  if (!done) return report;
  const EbayOutcome& outcome = done->outcome;
  if (!outcome.ok()) {
    // eBay says its limit for the day is reached, or its budget of tokens is spent: the round's other searches
    // would only be refused too.
    if (outcome.failure == EbayFailure::CallLimit || outcome.failure == EbayFailure::TokensSpent)
      scheduling.endRound();
    // The close keeps its own text.
    if (outcome.failure == EbayFailure::Cancelled) return report;
    report.failed = true;
    report.status = failureText(outcome, outcome.clockLost);
    report.clockLost = outcome.clockLost;
    if (outcome.clockLost) scheduling.setClockKnown(false);
    return report;
  }
  SearchSlot& slot = slots.slot(run.slot);
  // Put in place in one step; after a failure the slot keeps the rows it had.
  slot.results = std::move(done->rows);
  slot.searched = true;
  report.answered = true;
  report.unreadablePrice = std::move(done->unreadablePrice);
  report.status = shown ? resultsText(slot.results.size(), outcome.widened) : watchedText(slot);
  return report;
}
