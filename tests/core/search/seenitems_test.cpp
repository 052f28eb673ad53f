#include "core/search/seenitems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
using Items = std::vector<std::string>;

Items numbered(int from, int to) {
  Items items;
  for (int i = from; i < to; ++i) items.push_back(std::to_string(110000 + i));
  return items;
}

Search refined(std::optional<std::int64_t> lowest, Condition condition, std::vector<std::string> leaveOut) {
  Search key{"camera", 0, 1, false};
  key.refinements.lowestPrice = lowest;
  key.refinements.condition = condition;
  key.refinements.leaveOut = std::move(leaveOut);
  return key;
}
} // namespace

TEST(SeenItems, WhatCountsAsNew) {
  // Each key is made once and copied into the table. GCC 12 at -O3 (a Release build) warns, wrongly, that a key
  // built in place inside the table may be destroyed uninitialized on the path that unwinds a half-built table.
  const Search camera{"camera", 0, 1, false}, fixedPrice{"camera", 1, 1, false}, week{"camera", 0, 2, false},
      descriptions{"camera", 0, 1, true}, capitalised{"Camera", 0, 1, false},
      cheaper = refined(1000, Condition::Any, {}), used = refined(std::nullopt, Condition::Used, {}),
      noCases = refined(std::nullopt, Condition::Any, {"case"});
  struct Step {
    const char* what;
    Search search;
    Items items;
    Items fresh;
  };
  const Step steps[] = {
      {"a first run has nothing new", camera, {"1", "2", "3"}, {}},
      {"the same items", camera, {"3", "2", "1"}, {}},
      {"some new, in row order", camera, {"4", "1", "5"}, {"4", "5"}},
      {"an item back after a run without it", camera, {"2", "4"}, {"2"}},
      {"another listing type is another search", fixedPrice, {"2", "9"}, {}},
      {"so are another window, the description and other words", week, {"9"}, {}},
      {"", descriptions, {"9"}, {}},
      {"", capitalised, {"9"}, {}},
      {"and so are other refinements: a price range", cheaper, {"9"}, {}},
      {"a condition", used, {"9"}, {}},
      {"words to leave out", noCases, {"9"}, {}},
      {"a refined search unchanged has its run before", cheaper, {"9", "8"}, {"8"}},
      {"the first search is still remembered", camera, {"2", "4", "9"}, {"9"}},
  };
  SeenItems seen;
  for (const Step& step : steps) EXPECT_EQ(seen.completeRun(step.search, step.items), step.fresh) << step.what;
}

TEST(SeenItems, TheTwentyMostRecentSearchesOfFiveHundredItemsEach) {
  SeenItems seen;
  for (int i = 0; i < 21; ++i) seen.completeRun({"search " + std::to_string(i), 0, 2, false}, {"1"});
  EXPECT_EQ(seen.searches(), 20u);
  // The oldest is forgotten: its next run is a first run again. The others are not.
  EXPECT_TRUE(seen.completeRun({"search 0", 0, 2, false}, {"2"}).empty());
  EXPECT_EQ(seen.completeRun({"search 2", 0, 2, false}, {"2"}), Items{"2"});
  // A search used again moves to the front and stays.
  for (int i = 21; i < 39; ++i) seen.completeRun({"search " + std::to_string(i), 0, 2, false}, {"1"});
  EXPECT_EQ(seen.completeRun({"search 2", 0, 2, false}, {"3"}), Items{"3"});
  // Beyond 500 items of one run, the rest is not kept, and counts as new next time.
  seen.completeRun({"many", 0, 2, false}, numbered(0, 600));
  EXPECT_EQ(seen.completeRun({"many", 0, 2, false}, numbered(0, 600)), numbered(500, 600));
}

TEST(SeenItems, KeptInAFileAndAnythingElseIsNothingRemembered) {
  QTemporaryDir folder;
  const QString path = folder.filePath("seen-items.json");
  EXPECT_EQ(loadSeenItems(path).searches(), 0u); // no file yet
  SeenItems seen;
  for (int i = 0; i < 25; ++i)
    seen.completeRun({"w\"ords & " + std::to_string(i), i % 3, i % 3, i % 2 == 0}, numbered(i, i + 3));
  ASSERT_EQ(saveSeenItems(seen, path), "");
  SeenItems read = loadSeenItems(path);
  EXPECT_EQ(read.searches(), 20u);
  EXPECT_EQ(read.toJson(), seen.toJson());
  EXPECT_EQ(read.completeRun({"w\"ords & 24", 0, 0, true}, numbered(24, 28)), Items{"110027"});
  EXPECT_TRUE(read.completeRun({"w\"ords & 4", 1, 1, true}, numbered(0, 1)).empty())
      << "the 5th is one of the oldest";

  // A refined search comes back with its refinements, and is still the same search.
  const Search cheaper = refined(1050, Condition::New, {"case", "t-shirt"});
  seen.completeRun(cheaper, numbered(0, 2));
  ASSERT_EQ(saveSeenItems(seen, path), "");
  read = loadSeenItems(path);
  EXPECT_EQ(read.toJson(), seen.toJson());
  EXPECT_EQ(read.completeRun(cheaper, numbered(0, 3)), Items{"110002"});

  const std::string search = R"({"version": 1, "searches": [{"words": "w", "listingType": 0, "endingWindow": 2, )"
                             R"("inDescription": false, "items": ["1"], )";
  const std::string damagedTexts[] = {
      std::string(), "{", "[]", "{\"version\": 2, \"searches\": []}", "{\"version\": 1}",
      "{\"version\": 1, \"searches\": [{\"items\": []}]}", "\x1f\x8b\x08 not json",
      search + R"("refinements": {"lowestPrice": "-5"}}]})", search + R"("refinements": {"condition": "mint"}}]})",
      search + R"("refinements": {"leaveOut": ["&"]}}]})", search + R"("refinements": []}]})",
      // A search the editor does not make, read as the searches' file reads it.
      R"({"version": 1, "searches": [{"words": "w", "listingType": 3, )"
      R"("endingWindow": 2, "inDescription": false, "items": ["1"]}]})",
      R"({"version": 1, "searches": [{"words": "w", "listingType": 0, )"
      R"("endingWindow": 2, "inDescription": 1, "items": ["1"]}]})",
      R"({"version": 1, "searches": [{"words": ")" + std::string(351, 'w') +
          R"(", "listingType": 0, "endingWindow": 2, "inDescription": false, )"
          R"("items": ["1"]}]})"};
  for (const std::string& damaged : damagedTexts) {
    std::string problem;
    EXPECT_EQ(SeenItems::fromJson(QByteArray::fromStdString(damaged), problem).searches(), 0u) << damaged;
    EXPECT_FALSE(problem.empty()) << damaged;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged.data(), static_cast<qint64>(damaged.size()));
    file.close();
    EXPECT_EQ(loadSeenItems(path).searches(), 0u) << damaged;
  }
  // A folder not there yet is made; one that cannot be (a file stands in its place) means no file, no crash.
  EXPECT_EQ(saveSeenItems(seen, folder.filePath("new/folder/seen-items.json")), "");
  EXPECT_NE(saveSeenItems(seen, folder.filePath("seen-items.json/seen-items.json")), "");
}

// The search words are personal: the file and any folder made for it are the user's alone, whatever the umask,
// and a link standing at the file's path is replaced, its target left alone.
TEST(SeenItems, TheFileIsPrivateAndALinkAtItsPathIsReplacedNotFollowed) {
  QTemporaryDir folder;
  SeenItems seen;
  seen.completeRun({"words", 0, 2, false}, numbered(0, 3));
  const mode_t umask = ::umask(022);
  const QString path = folder.filePath("Halvern/deeper/seen-items.json");
  const QString why = saveSeenItems(seen, path);
  ::umask(umask);
  ASSERT_EQ(why, "");
  const auto mode = [](const QString& name) {
    struct stat info {};
    ::lstat(QFile::encodeName(name).constData(), &info);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode(path), 0600u);
  EXPECT_EQ(mode(folder.filePath("Halvern/deeper")), 0700u);
  EXPECT_EQ(mode(folder.filePath("Halvern")), 0700u);
  EXPECT_EQ(QDir(folder.filePath("Halvern/deeper")).entryList(QDir::Files), QStringList{"seen-items.json"});

  const QString target = folder.filePath("someone-elses.txt");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
  }
  const QString linked = folder.filePath("Halvern/linked.json");
  ASSERT_TRUE(QFile::link(target, linked));
  ASSERT_EQ(saveSeenItems(seen, linked), "");
  EXPECT_FALSE(QFileInfo(linked).isSymLink());
  EXPECT_EQ(loadSeenItems(linked).toJson(), seen.toJson());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "keep me");
}

// No file larger than the most twenty searches of five hundred items can need is read: it is not ours. The
// longest item numbers kept and the longest words still fit.
TEST(SeenItems, AFileLargerThanAnyMemoryIsNotRead) {
  QTemporaryDir folder;
  const QString path = folder.filePath("seen-items.json");
  SeenItems largest;
  for (int search = 0; search < 20; ++search) {
    Items items;
    for (int i = 0; i < 500; ++i) {
      std::string item = std::to_string(search * 1000 + i);
      items.push_back(item + std::string(SeenItems::maxItemBytes - item.size(), '\x01'));
    }
    const std::string number = std::to_string(search);
    Search key{std::string(Search::maxWordsLength - number.size(), '\x01') + number, 0, 2, false};
    key.refinements = {largestPrice, largestPrice, Condition::Used, {}};
    // As many words as the field takes: one letter each, a blank between.
    for (char16_t word = 0; word < 175; ++word)
      key.refinements.leaveOut.push_back(QString(QChar(u'\u4e00' + word)).toStdString());
    largest.completeRun(key, items);
  }
  ASSERT_EQ(saveSeenItems(largest, path), "");
  EXPECT_EQ(loadSeenItems(path).searches(), 20u);

  // An item number longer than any of eBay's is not kept, so the file cannot grow past the bound.
  SeenItems seen;
  seen.completeRun({"words", 0, 2, false}, {"1", std::string(SeenItems::maxItemBytes + 1, '9')});
  EXPECT_EQ(seen.completeRun({"words", 0, 2, false}, {"1", std::string(SeenItems::maxItemBytes + 1, '9')}),
            Items{std::string(SeenItems::maxItemBytes + 1, '9')});

  const QByteArray memory = seen.toJson();
  for (const qint64 size : {SeenItems::maxFileBytes, SeenItems::maxFileBytes + 1}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(memory + QByteArray(size - memory.size(), ' '));
    file.close();
    EXPECT_EQ(loadSeenItems(path).searches(), size > SeenItems::maxFileBytes ? 0u : 1u) << size;
  }
}
