#pragma once
// eBay's clock between two synchronisations: the time eBay gave, moved on by a clock of this machine that
// keeps counting while the machine sleeps, so no tick lost to a suspend or a busy window puts it behind.
#include <chrono>
#include <functional>

// The time since some fixed moment, suspended time included.
using ElapsedClock = std::function<std::chrono::nanoseconds()>;
// CLOCK_BOOTTIME where the system has it, the steady clock elsewhere.
std::chrono::nanoseconds sinceBoot();

class EbayClock {
public:
  explicit EbayClock(ElapsedClock elapsed = sinceBoot) : elapsed(std::move(elapsed)) {}
  // eBay's time, as days since 30 December 1899, as it was just now.
  void synchronise(double ebayTime);
  // eBay's time now.
  double now() const;

private:
  ElapsedClock elapsed;
  double synchronisedTime = 0;
  std::chrono::nanoseconds synchronisedAt{0};
};
