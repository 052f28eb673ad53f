#pragma once
// A search as the user makes it in the editor: the one value that the slots keep, the files hold, eBay is asked
// for, the rows are built against and the items seen are remembered by. A new choice of a search is a field here,
// read and written by the editor, the files (core/search/searchjson.h) and each way to eBay's request.
#include <string>

#include "core/ebay/refinements.h"

struct Search {
  // What the search box takes, counted in UTF-16 units as Qt counts.
  static constexpr int maxWordsLength = 350;

  std::string words;            // the search box, UTF-8; empty: no search
  int listingType = 0;          // 0 Auctions, 1 Buy-it-Now, 2 eBay Stores
  int endingWindow = 2;         // 0 one hour, 1 one day, 2 whenever
  bool inDescription = false;   // "Search in Description"
  Refinements refinements = {}; // price range, condition and words to leave out; none set: the plain search

  // Two searches that differ in anything are two searches: what one finds is never news for the other.
  bool operator==(const Search&) const = default;
};

// The ending window in days: an hour, a day less a millisecond, or 300 days (what "Whenever" reaches, where it
// reaches back at all).
double endingWindowDays(int endingWindow);
