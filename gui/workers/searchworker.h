#pragma once
#include <optional>
#include <string>

#include "core/search/searchrunner.h"
#include "gui/workers/sleepingworker.h"

// What the search worker asks of the window: each runs on the window's thread, and the worker waits for it.
class SearchWindow {
public:
  // Locks the editor, clears the grid, says "Searching eBay..... " and gives the search under way, with eBay's
  // clock as the run begins.
  virtual SearchRun beginSearchRun() = 0;
  // Shows the finished search, or why it failed; done is empty when no search was made (no words, or the close).
  // Then unlocks the editor and ends the search.
  virtual void finishSearchRun(const SearchRun& run, std::optional<SearchDone>& done) = 0;
  // An error raised in a step of the run of that slot (0: before the run began): reported with the step and the
  // error's class; the search ends and the editor is unlocked, unless the run's finish had ended it.
  virtual void searchRunError(int slot, const char* step, const std::string& errorClass) = 0;

protected:
  ~SearchWindow() = default;
};

// Runs one search each time it is asked, and sleeps in between: one hand-over to take the search under way, the
// search through its runner, one hand-over to show what it found, and what the searches have seen kept on disk.
// The runner is its own: nothing else touches it.
class SearchWorker : public SleepingWorker {
public:
  SearchWorker(SearchRunner runner, SearchWindow& window) : runner(std::move(runner)), window(window) {}

protected:
  void run() override;

private:
  void runSearch();
  SearchRunner runner;
  SearchWindow& window;
};
