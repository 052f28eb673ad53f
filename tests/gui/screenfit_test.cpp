// The size kept with the searches, as the window opens with it on this computer's screen: a size from a larger
// screen, or any size a file holds, never makes a window larger than the screen nor places a control off it, and
// what is written back is the size the window took.
#include <QFile>
#include <QScreen>
#include <gtest/gtest.h>

#include "core/search/privatefile.h"
#include "core/search/searchslotsfile.h"
#include "support/guitest.h"

namespace {

struct BrowseSandbox : SandboxForTests {
  BrowseSandbox() : SandboxForTests(Road::InProcess, 3000, "browse") {}
  QString searchesFile() const { return folder.filePath("Halvern/searches.json"); }
};

// The searches file as another screen's Trovadex, or someone's hand, left it.
void keepSize(const BrowseSandbox& sandbox, QSize size) {
  ASSERT_TRUE(makePrivateFolder(sandbox.folder.filePath("Halvern")).usable());
  SearchSlots kept;
  kept.slot(1).search.words = "lamp";
  kept.windowSize = WindowSize{size.width(), size.height()};
  ASSERT_EQ(saveSlots(kept, sandbox.searchesFile()), "");
}

std::optional<WindowSize> sizeInFile(const BrowseSandbox& sandbox) {
  SearchSlots read;
  loadSlots(sandbox.searchesFile(), read);
  EXPECT_EQ(read.slot(1).search.words, "lamp");
  return read.windowSize;
}

QRect screenArea(const MainWindow& form) { return form.screen()->availableGeometry(); }

} // namespace

TEST(ScreenFit, AKeptSizeLargerThanTheScreenOpensFittedToItAndIsKeptSo) {
  struct Case {
    QSize kept;
    bool widthFitted, heightFitted;
  } cases[] = {
      {{100000, 100000}, true, true},
      {{3000, 1800}, true, true},
      {{3000, 600}, true, false},
      {{790, 3000}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kept.width()) + " x " + std::to_string(c.kept.height()));
    BrowseSandbox sandbox;
    keepSize(sandbox, c.kept);
    auto form = startedWindow(sandbox.options());
    const QRect area = screenArea(*form);
    ASSERT_LT(area.width(), 3000) << "the test's screen is larger than the sizes it keeps";
    EXPECT_EQ(form->width(), c.widthFitted ? area.width() : c.kept.width());
    EXPECT_EQ(form->height(), c.heightFitted ? area.height() : c.kept.height());
    EXPECT_TRUE(area.contains(form->pos())) << "the title bar is on the screen";
    // Written back, with or without the window shown since, the size is the one it took.
    fire(*form, "saveSearchesTimer");
    EXPECT_EQ(sizeInFile(sandbox), (WindowSize{form->width(), form->height()}));
    form->hide();
    fire(*form, "saveSearchesTimer");
    EXPECT_EQ(sizeInFile(sandbox), (WindowSize{form->width(), form->height()}));
  }
}

// A size that fits is the user's, as kept; the window is placed in the screen's area, clear of its panels.
TEST(ScreenFit, AKeptSizeThatFitsOpensAsKept) {
  BrowseSandbox sandbox;
  keepSize(sandbox, {790, 560});
  auto form = startedWindow(sandbox.options());
  EXPECT_EQ(form->size(), QSize(790, 560));
  EXPECT_TRUE(screenArea(*form).contains(form->geometry()));
}

// Run on a screen smaller than the window's smallest size (tests/CMakeLists.txt gives it one): the window cannot
// fit, and opens at its smallest with its top-left corner, and so its title bar, on the screen, whatever it kept.
TEST(SmallScreen, TheWindowOpensAtItsSmallestWithItsTitleBarOnTheScreen) {
  for (const QSize kept : {QSize(100000, 100000), QSize(3000, 1800), QSize(1, 1)}) {
    SCOPED_TRACE(std::to_string(kept.width()) + " x " + std::to_string(kept.height()));
    BrowseSandbox sandbox;
    keepSize(sandbox, kept);
    auto form = startedWindow(sandbox.options());
    const QRect area = screenArea(*form);
    ASSERT_LT(area.width(), form->minimumWidth()) << "run with the small screen of tests/support/smallscreen.json";
    ASSERT_LT(area.height(), form->minimumHeight());
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_EQ(form->pos(), area.topLeft());
    EXPECT_GE(form->geometry().top(), area.top());
    EXPECT_GE(form->geometry().left(), area.left());
  }
}
