#include "core/text/shorttext.h"

#include <gtest/gtest.h>

TEST(Shortened, CutsBetweenCharactersAndSaysSo) {
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    std::string text;
    std::size_t most;
    std::string expected;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc" + ellipsis},
      {"abc", 0, ellipsis},
      // Characters, not bytes: two, three and four bytes each, never split.
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9" + ellipsis},
      {"\xEF\xB7\xBA\xEF\xB7\xBA", 1, "\xEF\xB7\xBA" + ellipsis},
      {"a\xF0\x9F\x93\xB7"
       "b",
       2, "a\xF0\x9F\x93\xB7" + ellipsis},
      // A combining mark is a character of its own.
      {"e\xCC\x81\xCC\x81", 2, "e\xCC\x81" + ellipsis},
      // Bytes that are no UTF-8 are kept as they stand: a stray continuation byte goes with the character before.
      {"a\x80\x80"
       "b",
       1, "a\x80\x80" + ellipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(shortened(c.text, c.most), c.expected) << c.text << " / " << c.most;
}
