// The catalogue a newcomer sees through run.sh reads as eBay's listings do.
#include "sandbox/catalogue.h"

#include <gtest/gtest.h>

// A seller types "&" and eBay shows "&"; an entity written out ("&amp;") is a fault of someone's escaping, and
// belongs only in the tests that look for it. Titles that look like markup stay: they are shown as plain text.
TEST(Catalogue, TitlesAreWhatSellersTyped) {
  const Catalogue catalogue = Catalogue::generate();
  int ampersands = 0, markup = 0;
  for (const auto& item : catalogue.items()) {
    EXPECT_EQ(item.title.find("&amp;"), std::string::npos) << item.title;
    EXPECT_EQ(item.title.find("&lt;"), std::string::npos) << item.title;
    ampersands += item.title.find('&') != std::string::npos;
    markup += item.title.find('<') != std::string::npos;
  }
  EXPECT_GT(ampersands, 100);
  EXPECT_GT(markup, 100);
}
