#pragma once
// The ten search slots, of which the program uses slot 1: the listing type the editor stored and the
// display rows of the last search. They live in memory only, in the watcher.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/rows/row.h"

class TSearch {
public:
  std::uint8_t buyItNow = 0;  // 0 Auctions, 1 Buy-it-Now, 2 eBay Stores
  std::vector<Tferg> results; // replaced as a whole, on the window's thread only
};

class TSearchList {
public:
  static constexpr int slotCount = 10;
  TSearchList();
  // Slots are numbered 1 to 10; another number throws std::out_of_range.
  TSearch& slot(int number);

private:
  std::array<std::unique_ptr<TSearch>, slotCount> slots;
};
