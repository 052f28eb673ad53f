#pragma once
// eBay's clock: the time eBay told last, moved on by a clock of this machine that keeps counting while the
// machine sleeps, so no tick lost to a suspend or a busy window puts it behind. The program keeps one, in its way
// to eBay (EbayApi::ebayTimeNow): every answer that tells eBay's time sets it, and a search reads it as it begins.
// The workers set it and the window reads it, so it guards itself.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

// The time since some fixed moment, suspended time included.
using ElapsedClock = std::function<std::chrono::nanoseconds()>;
// CLOCK_BOOTTIME where the system has it, the steady clock elsewhere.
std::chrono::nanoseconds sinceBoot();

class EbayClock {
public:
  explicit EbayClock(ElapsedClock elapsed = sinceBoot) : elapsed(elapsed ? std::move(elapsed) : sinceBoot) {}
  // eBay's time, as days since 30 December 1899, as it was just now.
  void synchronise(double ebayTime);
  // eBay's time now; none before eBay has told it.
  std::optional<double> now() const;

private:
  const ElapsedClock elapsed;
  mutable std::mutex lock;
  std::optional<double> synchronisedTime;
  std::chrono::nanoseconds synchronisedAt{0};
};
