/*
 * Puts kept window sizes through fittedWindow and compares the whole rectangle, so size and
 * position are checked together. Each side is cut to the available area but never below the
 * smallest size, which wins when the two conflict; a side with room to spare is centred.
 */
#include "core/search/windowfit.h"

#include <gtest/gtest.h>

namespace {
// The window's smallest size, and a laptop's screen below a 32-pixel panel.
const QSize smallest(774, 520);
const QRect laptop(0, 32, 1366, 736);
} // namespace

TEST(WindowFit, TheKeptSizeWithinTheScreensAreaNeverSmallerThanTheWindowsSmallest) {
  struct Case {
    const char* what;
    QSize kept;
    QRect available, fitted;
  } cases[] = {
      {"fits: as kept, centred", {1000, 600}, laptop, {183, 100, 1000, 600}},
      {"the smallest", smallest, laptop, {296, 140, 774, 520}},
      {"smaller than the smallest", {1, 1}, laptop, {296, 140, 774, 520}},
      {"from a large screen", {3000, 1800}, laptop, laptop},
      {"a side no screen has", {100000, 100000}, laptop, laptop},
      {"too wide only", {3000, 600}, laptop, {0, 100, 1366, 600}},
      {"too tall only", {1000, 3000}, laptop, {183, 32, 1000, 736}},
      {"a second screen, to the left", {3000, 1800}, {-1920, 0, 1920, 1050}, {-1920, 0, 1920, 1050}},
      {"a screen smaller than the smallest: top-left on it", {3000, 1800}, {0, 24, 640, 456}, {0, 24, 774, 520}},
      {"narrower only", {800, 600}, {10, 0, 700, 900}, {10, 150, 774, 600}},
      {"no screen at all", {3000, 1800}, {}, {0, 0, 774, 520}},
  };
  // For example, 1000 by 600 on the laptop leaves 366 and 136 pixels; half of each, plus the
  // area's top at 32, gives 183 and 100.
  for (const Case& c : cases) EXPECT_EQ(fittedWindow(c.kept, smallest, c.available), c.fitted) << c.what;
}
