#pragma once
// What the watcher remembers: the item numbers of the last completed run of each search, for the searches used
// most recently, so that a run can tell which of its items are new, across restarts too.
#include <QByteArray>
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "core/ebay/search.h"

class SeenItems {
public:
  static constexpr std::size_t maxSearches = 20;
  static constexpr std::size_t maxItems = 500;
  // An item number longer than eBay's (some twenty characters) is not remembered, so the file stays bounded.
  static constexpr std::size_t maxItemBytes = 64;
  // The most a file can need, every character written as a six-byte escape (20 searches of 500 items, up to 350
  // characters of words and as many of words to leave out), and slack: a larger file is not ours, and is not read.
  static constexpr qint64 maxFileBytes = 4 << 20;

  // A completed run's item numbers, in row order. Gives those that were not among the previous completed run of
  // the same search, none on its first run; keeps these as the search's latest and the search as the most
  // recent. A failed or empty run is no completed run: the caller does not hand it in.
  std::vector<std::string> completeRun(const Search& search, const std::vector<std::string>& items);

  QByteArray toJson() const;
  // Nothing remembered, and the reason, when the text is not such a memory.
  static SeenItems fromJson(const QByteArray& text, std::string& problem);

  std::size_t searches() const { return runs.size(); }

private:
  struct Run {
    Search search;
    std::vector<std::string> items;
  };
  void remember(Run run);
  std::deque<Run> runs; // the most recent first
};

// The memory file in the data folder: read at start, where a missing file is nothing remembered and a damaged one
// is that and a warning in the log; written whole after each completed run, so a crash midway leaves the last.
// The file is the user's alone (0600, in a folder of theirs alone), and a link at its path is replaced, not
// followed. Gives why it could not be kept; empty when kept.
SeenItems loadSeenItems(const QString& path);
QString saveSeenItems(const SeenItems& seen, const QString& path);
