#include "core/search/searchrunner.h"

#include <set>

#include "core/rows/rows.h"

SearchRunner::SearchRunner(EbayApi& ebay, std::string code, std::string symbol, QString seenPath,
                           const std::atomic<bool>* closing)
    : api(ebay), currencyCode(std::move(code)), currencySymbol(std::move(symbol)), seen(loadSeenItems(seenPath)),
      seenFile(std::move(seenPath)), closing(closing) {}

SearchDone SearchRunner::run(const SearchRun& run) {
  SearchDone done;
  done.outcome = api.search(run.search, run.ebayTime);
  if (!done.outcome.ok() || cutShort(done)) return done;
  RowContext context;
  context.listingType = run.search.listingType;
  context.endingWindow = run.search.endingWindow;
  context.wheneverUnbounded = api.wheneverUnbounded();
  context.now = run.ebayTime;
  context.currencyCode = currencyCode;
  context.currencySymbol = currencySymbol;
  RowBuild build = buildRows(done.outcome.items, context);
  done.outcome.items.clear();
  done.rows = std::move(build.rows);
  done.unreadablePrice = std::move(build.unreadablePrice);
  if (done.rows.empty() || cutShort(done)) return done;

  // A search with rows is a completed run: its items are compared with the same search's run before.
  std::vector<std::string> items;
  for (const ResultRow& row : done.rows) items.push_back(row.itemId);
  const auto fresh = seen.completeRun(run.search, items);
  const std::set<std::string> isNew(fresh.begin(), fresh.end());
  for (ResultRow& row : done.rows) row.isNew = isNew.count(row.itemId) > 0;
  seenChanged = true;
  return done;
}

bool SearchRunner::cutShort(SearchDone& done) const {
  if (!closing || !*closing) return false;
  done = SearchDone();
  done.outcome.failure = EbayFailure::Cancelled;
  return true;
}

std::string SearchRunner::keepSeenItems() {
  if (!seenChanged) return {};
  seenChanged = false;
  const QString why = saveSeenItems(seen, seenFile);
  return seenNews.after(why, "Trovadex cannot keep the items it has seen (" + why.toStdString() +
                                 "). Until it can, items already seen may show as new after a restart.");
}
