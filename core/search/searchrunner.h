#pragma once
// The search worker's half of a search: eBay asked, its items turned into rows and marked new against the same
// search's run before, and what the searches have seen kept in the data folder. The search worker owns it and
// nothing else touches it; it shares only the way to eBay, which guards itself.
#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "core/ebay/ebayapi.h"
#include "core/rows/row.h"
#include "core/search/failurenews.h"
#include "core/search/seenitems.h"

// One search as it begins, read on the window's thread and handed to the worker whole.
struct SearchRun {
  Search search;
  int slot = 0;        // 1 to 10; 0 until the run has begun
  double ebayTime = 0; // eBay's clock as the run begins, which the whole run measures against
};

// A search eBay was asked for: how the call went (its items are in rows) and the rows.
struct SearchDone {
  EbayOutcome outcome;
  std::vector<ResultRow> rows;                // at most 50, those not among the same search's run before new
  std::optional<std::string> unreadablePrice; // which item's price could not be read, once per run
};

class SearchRunner {
public:
  // Prices in currencyCode are shown with currencySymbol. seenFile, in the data folder, keeps the items seen
  // across restarts; it is read here. Once closing is set, a run under way ends at its next step (the call to
  // eBay ends with the transport's own check of it).
  SearchRunner(EbayApi& ebay, std::string currencyCode, std::string currencySymbol, QString seenFile,
               const std::atomic<bool>* closing = nullptr);

  // One search, its rows built and marked.
  SearchDone run(const SearchRun& run);
  // Once the rows are shown: writes what the searches have seen since the last time to the file. Gives why it
  // cannot, to be told once until it can again; empty otherwise.
  std::string keepSeenItems();

private:
  // The close cuts a run short between its steps: what eBay answered is then neither shown nor remembered as
  // seen, as though the call had been cut short.
  bool cutShort(SearchDone& done) const;
  EbayApi& api;
  std::string currencyCode, currencySymbol;
  SeenItems seen;
  QString seenFile;
  bool seenChanged = false;
  FailureNews seenNews;
  const std::atomic<bool>* closing;
};
