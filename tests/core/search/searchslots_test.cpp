#include "core/search/searchslots.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Slots, TenEmptySlotsNumberedOneToTen) {
  SearchSlots list;
  for (int number = 1; number <= 10; ++number) {
    EXPECT_EQ(list.slot(number).search, Search());
    EXPECT_TRUE(list.slot(number).results.empty());
  }
  EXPECT_NE(&list.slot(1), &list.slot(2));
  EXPECT_THROW(list.slot(0), std::out_of_range);
  EXPECT_THROW(list.slot(11), std::out_of_range);
  EXPECT_THROW(list.slot(-1), std::out_of_range);
}

namespace {
ResultRow row(const std::string& id, bool isNew) {
  ResultRow made;
  made.itemId = id;
  made.isNew = isNew;
  return made;
}
} // namespace

TEST(Slots, EmptyingBringsASlotBackToANewSlot) {
  SearchSlot slot;
  slot.search = {"leica m6", 2, 0, true, {100, std::nullopt, Condition::Used, {"case"}}};
  slot.watched = false;
  slot.results = {row("1", true), row("2", false)};
  slot.searched = true;
  slot.empty();

  const SearchSlot fresh;
  EXPECT_EQ(slot.search, fresh.search);
  EXPECT_EQ(slot.watched, fresh.watched);
  EXPECT_TRUE(slot.results.empty());
  EXPECT_FALSE(slot.searched);
}

TEST(Slots, OnlyAWatchedSlotWithWordsIsInTheRound) {
  struct Case {
    const char* words;
    bool watched;
    bool inRound;
  };
  const Case cases[] = {
      {"camera", true, true},
      {"camera", false, false},
      {"", true, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SearchSlot slot;
    slot.search.words = c.words;
    slot.watched = c.watched;
    EXPECT_EQ(slot.inRound(), c.inRound) << '"' << c.words << "\" watched " << c.watched;
  }
}

TEST(Slots, NewItemsCountsTheRowsNoRunBeforeHadShown) {
  SearchSlot slot;
  EXPECT_EQ(slot.newItems(), 0);
  slot.results = {row("1", true), row("2", false), row("3", true), row("4", false), row("5", true)};
  EXPECT_EQ(slot.newItems(), 3);
  slot.results = {row("1", false)};
  EXPECT_EQ(slot.newItems(), 0);
}

// Two searches are one only when every choice is the same: what one finds is never news for another.
TEST(Slots, ASearchDiffersFromAnotherByAnyOfItsChoices) {
  const Search search{"nikon \"f3\"", 1, 0, true, {100, 400, Condition::Used, {"case"}}};
  EXPECT_EQ(search, search);
  std::vector<Search> others(6, search);
  others[0].words = "Nikon \"f3\"";
  others[1].listingType = 2;
  others[2].endingWindow = 1;
  others[3].inDescription = false;
  others[4].refinements.highestPrice = 401;
  others[5].refinements.leaveOut = {"case", "box"};
  for (const Search& other : others) EXPECT_NE(other, search) << other.words;
}
