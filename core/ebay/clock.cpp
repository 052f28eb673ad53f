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

void EbayClock::synchronise(double ebayTime) {
  synchronisedTime = ebayTime;
  synchronisedAt = elapsed();
}

double EbayClock::now() const {
  const std::chrono::duration<double, std::ratio<86400>> days = elapsed() - synchronisedAt;
  return synchronisedTime + days.count();
}
