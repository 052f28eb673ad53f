#pragma once
// The eBay calls made on eBay's day, against eBay's daily budgets for an application: 1,000 application
// tokens (eBay's "OAuth rate limits") and 5,000 Browse API calls, unless eBay tells the keyset's own. eBay's day,
// the one its limits are counted in, runs from midnight to midnight Pacific time, daylight saving included.
#include <functional>
#include <optional>
#include <string>

// The number of eBay's day at that moment of eBay's clock (GMT, days as the program keeps them): one more at
// each Pacific midnight.
long ebayDayNumber(double gmt);
// The moment eBay's day of that moment ends: the next Pacific midnight, in GMT.
double ebayDayEnd(double gmt);

class CallTally {
public:
  static constexpr int tokenBudget = 1000;
  static constexpr int searchBudget = 5000;

  // The counts of one of eBay's days, as they are kept between runs.
  struct Day {
    long day = -1; // ebayDayNumber; -1: none counted yet
    int tokens = 0;
    int searches = 0;
    bool operator==(const Day&) const = default;
  };
  // Keeps the counts after each call, so that a restart goes on from them.
  using Keeper = std::function<void(const Day&)>;

  CallTally();
  // Goes on from the counts kept by an earlier run; keep, when given, is told every new count.
  explicit CallTally(Day kept, Keeper keep = {});

  // One call made at that moment of eBay's clock, against eBay's budget of searches for the keyset. Gives a
  // warning for the log when a budget is near (nine tenths used) or spent, once each per day; empty otherwise.
  std::string count(bool tokenCall, double ebayTime, int searchLimit = searchBudget);
  // The calls of eBay's day at that moment.
  Day today(double ebayTime) const;

private:
  Day counts;
  Keeper keep;
};

// The day's calls against the budgets, as the round and the about panel go by them.
struct CallsToday {
  int tokens = 0;   // made on eBay's day
  int searches = 0; // made on eBay's day
  // The searches Trovadex makes on eBay's day: eBay's limit for the keyset when eBay told it, else its default
  // for a new application; lower when the user says so (yourBudget).
  int searchBudget = CallTally::searchBudget;
  bool yourBudget = false;
  // eBay's own count of the keyset's searches left until resetAt, less those made since it told; none when eBay
  // did not tell (or the time it told of has passed).
  std::optional<int> searchesLeft;
  double resetAt = 0;   // when eBay's count starts again, with searchesLeft
  double countedAt = 0; // eBay's time when the calls were counted

  // No search of the round may be made until eBay's next day (or eBay's reset).
  bool spent() const { return searches >= searchBudget || (searchesLeft && *searchesLeft <= 0); }
};

// "eBay calls today: 12 of 5,000 searches, 2 of 1,000 tokens", and where eBay told its own count, a line more:
// "eBay counts 4,988 searches left for these keys until 08:00 GMT", the reset's date added ("08:00 GMT on 18 Dec
// 2026") when it falls on another day (GMT) than the count.
std::string callsTodayText(const CallsToday& today);

// Why the watched searches wait once the day's budget of searches is spent, for the status line and the log.
std::string budgetSpentText(const CallsToday& today);
// Why nothing that needs a new application token is asked of eBay once the day's budget of tokens is spent.
std::string tokensSpentText();
