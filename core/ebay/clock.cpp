#include "core/ebay/clock.h"

#include <ctime>

std::chrono::nanoseconds sinceBoot() {
#ifdef CLOCK_BOOTTIME
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#endif
  return std::chrono::steady_clock::now().time_since_epoch();
}

// The machine's time is read under the lock too, so a reading never predates the synchronisation it goes on from.
void EbayClock::synchronise(double ebayTime) {
  const std::lock_guard guard(lock);
  synchronisedTime = ebayTime;
  synchronisedAt = elapsed();
}

std::optional<double> EbayClock::now() const {
  const std::lock_guard guard(lock);
  if (!synchronisedTime) return std::nullopt;
  const std::chrono::duration<double, std::ratio<86400>> days = elapsed() - synchronisedAt;
  return *synchronisedTime + days.count();
}
