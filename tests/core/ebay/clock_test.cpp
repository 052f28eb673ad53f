#include "core/ebay/clock.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"

using namespace std::chrono_literals;

TEST(EbayClock, GoesOnByTheTimeGoneSinceTheSynchronisation) {
  std::chrono::nanoseconds machine = 5s;
  EbayClock clock([&] { return machine; });
  EXPECT_EQ(clock.now(), std::nullopt); // eBay has told nothing yet
  const double synced = *parseEbayTime("2026-12-17T10:00:00.000Z");
  clock.synchronise(synced);
  EXPECT_EQ(clock.now(), synced);
  machine += 1500ms;
  EXPECT_NEAR(*clock.now() - synced, 1.5 * oneSecond, 1e-10);
  machine += 36h; // a long suspend
  EXPECT_EQ(formatEbayTime(*clock.now()), "2026-12-18T22:00:01.000Z");
  clock.synchronise(synced + 1); // a new synchronisation starts from eBay's word again
  EXPECT_EQ(clock.now(), synced + 1);
}
