#pragma once
// What to search next, and when: the searches the user asks for, the automatic search's countdown and its round
// over the watched slots, the spacing between the round's searches, the day's budget of searches, and eBay's
// clock, without which nothing is searched. One search is under way at a time. The scheduler keeps no timer: the
// window asks it what is due (due()) whenever something may have changed, starts that search, and asks again
// after the wait it is given. Used by the window's thread alone.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "core/ebay/calltally.h"
#include "core/ebay/clock.h"
#include "core/search/searchslots.h"

// The calls of eBay's day, where the way to eBay counts them against eBay's budgets; none where it does not.
using DayCount = std::function<std::optional<CallsToday>()>;

// What is due now.
struct DueSearch {
  std::optional<int> slot;                       // this slot's search starts now: it is under way from here
  std::optional<std::chrono::milliseconds> wait; // the round's next search is due after this long
  std::string budgetSpent; // the round has ended here, the day's budget of searches being spent: why
};

// A second of the automatic search's countdown.
struct CountdownTick {
  int secondsLeft = 0;       // what the countdown shows now
  bool roundStarted = false; // it ran out: the round begins, and the countdown starts again from the full interval
};

class SearchScheduler {
public:
  // roundSpacing: the time from the end of a search to the round's next, so that the round never asks eBay for two
  // searches at once nor one right after another. A new round's first search goes at once when none is under way,
  // and the user's searches never wait.
  SearchScheduler(const SearchSlots& slots, DayCount dayCount, std::chrono::milliseconds roundSpacing,
                  ElapsedClock elapsed = sinceBoot);

  // The one way to ask for a search: the user's, for that slot ("Search Now", Enter). It goes before the round's,
  // after the user's earlier ones. Gives false when nothing is asked: the slot has no words, eBay's clock is not
  // known, or that slot's search is under way already (it is the one asked for).
  bool ask(int slot);

  // The automatic search's countdown, loaded with the full interval chosen in "Search every:", in seconds.
  void setCountdown(int seconds);
  int secondsLeft() const { return countdownSeconds; }
  // One second gone. When the countdown runs out, a round of every watched slot with words begins (what was left
  // of the round before is dropped, the user's searches stay), but for the slot whose search is under way: that is
  // the search the round would make.
  CountdownTick tick();
  // Ends what is left of the round (watching is turned off, or eBay's daily limit is reached); the searches the
  // user asked for still come.
  void endRound();

  // eBay's clock is known, or is being asked for again (or could not be): until it is known nothing is searched.
  void setClockKnown(bool known) { clock = known; }
  bool clockKnown() const { return clock; }

  // What is due now: the next search, which is then under way, or how long until the round's next is due; nothing
  // while a search is under way or eBay's clock is not known. A slot emptied since it was asked for is passed
  // over, and so is one taken out of the watch since the round began, unless the user asked for it. A search of
  // the round is made only while the day's budget has room: otherwise the round ends, and budgetSpent says why.
  DueSearch due();
  // The slot whose search is under way, from due() until ended().
  std::optional<int> underWay() const { return current; }
  // The search under way is over (made, failed, or not sent): the round's next is due a spacing from now.
  void ended();

private:
  struct Waiting {
    int slot;
    bool asked; // by the user, not by the round
  };
  void startRound();

  const SearchSlots& slots;
  DayCount dayCount;
  std::chrono::milliseconds roundSpacing;
  ElapsedClock elapsed;
  std::deque<Waiting> waiting; // the user's first, then the round's
  std::optional<int> current;
  std::chrono::nanoseconds roundDueAt{0}; // on the elapsed clock
  bool clock = false;
  int countdownSeconds = 0, countdownInterval = 0;
};
