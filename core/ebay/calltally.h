#pragma once
// The eBay calls made on eBay's day, against eBay's daily budgets for an application: 1,000 application
// tokens (eBay's "OAuth rate limits") and 5,000 Browse API calls. eBay's day, the one its limits are counted
// in, runs from midnight to midnight Pacific time, daylight saving included.
#include <string>

// The number of eBay's day at that moment of eBay's clock (GMT, days as the program keeps them): one more at
// each Pacific midnight.
long ebayDayNumber(double gmt);

class CallTally {
public:
  static constexpr int tokenBudget = 1000;
  static constexpr int searchBudget = 5000;

  struct Today {
    int tokens = 0;
    int searches = 0;
  };

  // One call made at that moment of eBay's clock. Gives a warning for the log when a budget is near (nine
  // tenths used) or spent, once each per day; empty otherwise.
  std::string count(bool tokenCall, double ebayTime);
  // The calls of eBay's day at that moment.
  Today today(double ebayTime) const;

private:
  long day = -1;
  Today counts;
};

// "eBay calls today: 12 of 5,000 searches, 2 of 1,000 tokens".
std::string callsTodayText(const CallTally::Today& today);

// Why the watched searches wait once the day's budget of searches is spent, for the status line and the log.
std::string budgetSpentText(int searchBudget);
