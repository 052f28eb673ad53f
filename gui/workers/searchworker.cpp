#include "gui/workers/searchworker.h"

#include "core/text/errortext.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/workers/guicall.h"

void SearchWorker::run() {
  const std::lock_guard running(lifetime);
  // The window asks once for each search it starts, and only when none is under way: each ask is one search.
  while (sleepUntilAsked() && !shuttingDown) runSearch();
}

void SearchWorker::runSearch() {
  const char* step = "before trying search";
  SearchRun request;
  try {
    runOnGui([&] { request = window.beginSearchRun(); });
    step = "after trying search";
    // The close cuts the run short before it asks eBay.
    std::optional<SearchDone> done;
    if (!shuttingDown && !request.search.words.empty()) done = runner.run(request);
    runOnGui([&] { window.finishSearchRun(request, done); });
    // The rows first, the disk after: the file is written once they are on the screen.
    if (const std::string why = runner.keepSeenItems(); !why.empty()) reportError(why);
  } catch (...) {
    // Never left in the searching state: the window unlocks the editor and ends the search, unless the finish had.
    const std::string errorClass = currentExceptionClassName();
    runOnGui([&] { window.searchRunError(request.slot, step, errorClass); });
  }
}
