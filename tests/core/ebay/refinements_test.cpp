// The refinements done on our side: titles left out by whole words in any script and case, and prices kept
// within a range, exactly.
#include "core/ebay/refinements.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> titlesOf(const std::vector<EbayItem>& items) {
  std::vector<std::string> titles;
  for (const EbayItem& item : items) titles.push_back(item.title);
  return titles;
}

} // namespace

TEST(LeftOutWords, WholeWordsWhateverTheCaseAndScript) {
  struct Case {
    std::vector<std::string> leaveOut;
    const char* title;
    bool leftOut;
  };
  const Case cases[] = {
      {{"case"}, "Leica M6 case", true},
      {{"case"}, "LEICA M6 CASE, boxed", true},
      {{"case"}, "Leica M6 (Case)", true},
      {{"case"}, "Leica showcase M6", false},
      {{"case"}, "Leica cases", false},
      {{"case"}, "case2 for Leica", false},
      {{"case"}, "Leica M6", false},
      {{"manual", "case"}, "Leica M6 instruction MANUAL", true},
      {{"CASE"}, "leica case", true},
      // Unicode's case folding: the German sharp s is "ss", the final sigma a sigma.
      {{"strasse"}, "Leica an der STRAẞE", true},
      {{"straße"}, "Leica, Strasse 5", true},
      {{"ΘΉΚΗ"}, "Leica M6 θήκη δερμάτινη", true},
      {{"футляр"}, "Leica M6 ФУТЛЯР", true},
      {{"футляр"}, "Leica M6 футляры", false},
      // Letters written in another form are the same letters: composed or not, full width or not.
      {{"caf\xC3\xA9"}, "Cafe\xCC\x81 racer", true},
      {{"leica"}, "\xEF\xBC\xAC\xEF\xBD\x85\xEF\xBD\x89\xEF\xBD\x83\xEF\xBD\x81 M6", true},
      // Scripts without blanks are runs of letters: a whole run, never part of one.
      {{"日本製"}, "Seiko 日本製 watch", true},
      {{"日本"}, "Seiko 日本製 watch", false},
      // The marks of Indic scripts belong to their words.
      {{"हिन्दी"}, "पुस्तक हिन्दी में", true},
      {{"हि"}, "पुस्तक हिन्दी में", false},
      // An entry of several words leaves out those words one after another.
      {{"t-shirt"}, "Leica T-Shirt XL", true},
      {{"t-shirt"}, "Leica shirt t", false},
      {{"levi's"}, "LEVI'S 501 jeans", true},
      // Characters no font draws are no part of what is matched, in the title or in the word: a soft hyphen, a
      // zero-width space, non-joiner or joiner, a word joiner, a byte order mark or a tag character inside "case"
      // leaves it "case", as the grid shows it.
      {{"case"},
       "Leica ca\xC2\xAD"
       "se",
       true},
      {{"case"},
       "Leica ca\xE2\x80\x8B"
       "se",
       true},
      {{"case"},
       "Leica ca\xE2\x80\x8C"
       "se",
       true},
      {{"case"},
       "Leica ca\xE2\x80\x8D"
       "se",
       true},
      {{"case"},
       "Leica ca\xE2\x81\xA0"
       "se",
       true},
      {{"case"},
       "Leica ca\xEF\xBB\xBF"
       "se",
       true},
      {{"case"},
       "Leica c\xF3\xA0\x81\xA1"
       "ase\xF3\xA0\x81\xBF",
       true},
      {{"ca\xC2\xAD"
        "se"},
       "Leica case",
       true},
      // Persian writes a non-joiner inside a word: the word is one word, with it or without.
      {{"می\xE2\x80\x8Cخواهم"}, "کتاب می\xE2\x80\x8Cخواهم", true},
      {{"می\xE2\x80\x8Cخواهم"}, "کتاب میخواهم", true},
      {{"می\xE2\x80\x8Cخواهم"}, "کتاب می", false},
      {{}, "anything", false},
  };
  for (const Case& c : cases) {
    std::vector<EbayItem> items{EbayItem{}};
    items[0].title = c.title;
    Refinements refinements;
    refinements.leaveOut = c.leaveOut;
    dropLeftOut(items, refinements);
    EXPECT_EQ(items.empty(), c.leftOut) << c.title << " / " << (c.leaveOut.empty() ? "" : c.leaveOut[0]);
  }
}

TEST(PriceRange, KeepsThePricesWithinBothEndsAndNoneThatCannotBeRead) {
  std::vector<EbayItem> items;
  for (const char* price : {"99.99", "100", "100.00", "250.5", "400", "400.004", "400.005", "400.01", "12abc", "",
                            "-5", "1e3", "99999999999999999999999"}) {
    EbayItem item;
    item.title = price;
    item.currentPrice = price;
    items.push_back(item);
  }
  Refinements both;
  both.lowestPrice = 10000;
  both.highestPrice = 40000;
  std::vector<EbayItem> kept = items;
  dropOutsidePriceRange(kept, both);
  // To the cent, a third decimal rounded half up: 400.004 is 400.00, 400.005 is 400.01.
  EXPECT_EQ(titlesOf(kept), (std::vector<std::string>{"100", "100.00", "250.5", "400", "400.004"}));

  Refinements lowestOnly;
  lowestOnly.lowestPrice = 40001;
  kept = items;
  dropOutsidePriceRange(kept, lowestOnly);
  EXPECT_EQ(titlesOf(kept), (std::vector<std::string>{"400.005", "400.01", "99999999999999999999999"}));

  Refinements highestOnly;
  highestOnly.highestPrice = 9999;
  kept = items;
  dropOutsidePriceRange(kept, highestOnly);
  EXPECT_EQ(titlesOf(kept), std::vector<std::string>{"99.99"});

  // Without a range nothing is dropped, not even a price that cannot be read.
  kept = items;
  dropOutsidePriceRange(kept, Refinements());
  EXPECT_EQ(kept.size(), items.size());
}

TEST(PriceRange, AmountsAreWrittenWithAPointAndTwoDecimals) {
  EXPECT_EQ(priceAmount(0), "0.00");
  EXPECT_EQ(priceAmount(5), "0.05");
  EXPECT_EQ(priceAmount(1250), "12.50");
  EXPECT_EQ(priceAmount(largestPrice), "99999999.99");
}
