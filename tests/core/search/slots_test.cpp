/*
 * Takes a newly made list and checks that the numbers 1 to 10 each give an empty slot, while 0, 11
 * and -1 throw.
 */
#include "core/search/slots.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Slots, TenEmptySlotsNumberedOneToTen) {
  TSearchList list;
  for (int number = 1; number <= 10; ++number) {
    EXPECT_EQ(list.slot(number).buyItNow, 0);
    EXPECT_TRUE(list.slot(number).results.empty());
  }
  EXPECT_NE(&list.slot(1), &list.slot(2));
  EXPECT_THROW(list.slot(0), std::out_of_range);
  EXPECT_THROW(list.slot(11), std::out_of_range);
  EXPECT_THROW(list.slot(-1), std::out_of_range);
}
