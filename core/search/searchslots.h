#pragma once
// The ten search slots: each is a search the user keeps (whether the automatic search watches it) and the rows of
// its last search. The searches are kept across restarts (searchslotsfile.h); the rows live in memory only.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/ebay/search.h"
#include "core/rows/row.h"

class SearchSlot {
public:
  Search search;                  // empty words: the slot is empty
  bool watched = true;            // the automatic search runs it, once it has words
  std::vector<ResultRow> results; // replaced as a whole, on the window's thread only
  bool searched = false;          // results are a completed search's (none may have been found)

  // Whether the automatic search runs it: watched, and words to search for.
  bool inRound() const { return watched && !search.words.empty(); }
  // The rows of its last search that no search of the same words had shown before.
  int newItems() const;
  // As the box's emptying leaves it: no words, no rows, the search's choices back to how a new slot has them.
  void empty();
};

// The window's size, kept with the searches so that it opens as the user left it.
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

class SearchSlots {
public:
  static constexpr int slotCount = 10;
  SearchSlots();
  std::optional<WindowSize> windowSize; // none: the window's own default size
  // Slots are numbered 1 to 10; another number throws std::out_of_range.
  SearchSlot& slot(int number);
  const SearchSlot& slot(int number) const;

private:
  std::array<std::unique_ptr<SearchSlot>, slotCount> slots;
};
