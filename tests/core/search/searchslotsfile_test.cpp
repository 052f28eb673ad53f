// The slots' searches across restarts: what the file holds, and that a damaged file costs the searches, never the
// start.
#include "core/search/searchslotsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/loglines.h"

namespace {

std::vector<LogLines::Line> watchLines;

// Loads the file into the slots, noting what the load wrote to trovadex.watch.
void loadNoting(const QString& path, SearchSlots& slots) {
  LogLines log("trovadex.watch");
  loadSlots(path, slots);
  watchLines = log.lines;
}

// As the program writes it, the user's alone, whatever the umask: one that others can change is not read.
void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(text), text.size());
  ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

void expectAllEmpty(const SearchSlots& slots, const std::string& what) {
  const SearchSlot fresh;
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const SearchSlot& slot = slots.slot(number);
    EXPECT_EQ(slot.search, fresh.search) << what << ", slot " << number;
    EXPECT_EQ(slot.watched, fresh.watched) << what << ", slot " << number;
  }
}

// One saved search: its words as JSON text, then the other fields.
std::string slotText(const std::string& words,
                     const std::string& rest = "\"listingType\": 1, \"endingWindow\": 0, "
                                               "\"inDescription\": true, \"watched\": false") {
  return "{\"words\": " + words + ", " + rest + "}";
}

// One saved search with refinements, written as given.
std::string refined(const std::string& refinements) {
  return slotText("\"x\"", "\"listingType\": 0, \"endingWindow\": 0, \"inDescription\": true, \"watched\": false, "
                           "\"refinements\": " +
                               refinements);
}

// A file of version 1 with count searches, the fifth given; the four before it are good ones with words.
QByteArray fileWithFifth(const std::string& fifth, int count = 10) {
  std::string text = "{\"version\": 1, \"slots\": [";
  for (int number = 1; number <= count; ++number) {
    if (number > 1) text += ", ";
    text += number == 5 ? fifth : slotText("\"words " + std::to_string(number) + "\"");
  }
  return QByteArray::fromStdString(text + "]}");
}

} // namespace

TEST(SlotsFile, TenSearchesComeBackAfterARestartWithoutTheirRows) {
  QTemporaryDir folder;
  const QString path = folder.filePath("data/searches.json");
  SearchSlots saved;
  struct Kept {
    std::string words;
    int listingType, endingWindow;
    bool inDescription, watched;
  };
  std::string longest;
  // A camera is four bytes and two of the box's characters.
  while (QString::fromStdString(longest).size() < Search::maxWordsLength) longest += "\xF0\x9F\x93\xB7";
  const Kept searches[] = {
      {"camera", 0, 0, false, true},
      {"Überkinger \"Linse\" 50mm", 1, 1, true, true},
      {"", 2, 2, false, false},
      {"東京 カメラ", 2, 0, true, false},
      {"back\\slash 'single' \"double\"", 1, 2, false, true},
      {"tab\there", 0, 1, true, true},
      {"", 0, 2, false, true},
      {longest, 0, 2, false, false},
      {"  spaced  words  ", 1, 0, false, false},
      {"ñandú", 2, 1, true, true},
  };
  // Refinements on some of them: every kind, and each alone.
  const Refinements refinements[] = {
      {10000, 40000, Condition::Used, {"case", "manual"}},
      {std::nullopt, 1250, Condition::Any, {}},
      {},
      {0, std::nullopt, Condition::New, {"ケース"}},
      {std::nullopt, std::nullopt, Condition::Any, {"t-shirt", "Straße"}},
  };
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const Kept& search = searches[number - 1];
    SearchSlot& slot = saved.slot(number);
    slot.search = {search.words, search.listingType, search.endingWindow, search.inDescription,
                   refinements[(number - 1) % std::size(refinements)]};
    slot.watched = search.watched;
    ResultRow row;
    row.itemId = "ROWITEM" + std::to_string(number);
    row.title = "ROWTITLE" + std::to_string(number);
    slot.results = {row};
    slot.searched = true;
  }
  ASSERT_EQ(saveSlots(saved, path), "");
  const QByteArray text = readAll(path);
  EXPECT_FALSE(text.contains("ROWITEM")) << text.toStdString();
  EXPECT_FALSE(text.contains("ROWTITLE")) << text.toStdString();
  // A search without refinements is written as before there were any.
  EXPECT_EQ(text.count("refinements"), 8) << text.toStdString();

  SearchSlots restarted;
  loadNoting(path, restarted);
  EXPECT_TRUE(watchLines.empty());
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const SearchSlot& slot = restarted.slot(number);
    EXPECT_EQ(slot.search, saved.slot(number).search) << number;
    EXPECT_EQ(slot.watched, searches[number - 1].watched) << number;
    EXPECT_TRUE(slot.results.empty()) << number;
    EXPECT_FALSE(slot.searched) << number;
  }
}

// The largest file the program writes is still one it reads: ten slots of the longest words, every byte of them
// written escaped.
TEST(SlotsFile, TheLargestFileTheProgramWritesIsReadBack) {
  QTemporaryDir folder;
  const QString path = folder.filePath("searches.json");
  SearchSlots saved;
  const std::string escaped(Search::maxWordsLength, '\x01');
  Refinements most{largestPrice, largestPrice, Condition::Used, {}};
  // As many words to leave out as the field takes: one letter each, a blank between.
  for (char16_t word = 0; word < 175; ++word)
    most.leaveOut.push_back(QString(QChar(u'\u4e00' + word)).toStdString());
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    saved.slot(number).search.words = escaped;
    saved.slot(number).search.inDescription = true;
    saved.slot(number).watched = false;
    saved.slot(number).search.refinements = most;
  }
  saved.windowSize = WindowSize{100000, 100000};
  ASSERT_EQ(saveSlots(saved, path), "");
  SearchSlots restarted;
  loadNoting(path, restarted);
  EXPECT_TRUE(watchLines.empty());
  EXPECT_EQ(restarted.slot(10).search.words, escaped);
  EXPECT_EQ(restarted.slot(10).search.refinements, most);
  EXPECT_EQ(restarted.windowSize, saved.windowSize);
}

TEST(SlotsFile, AWindowSizeTheWindowCannotTakeCostsTheSizeNeverTheSearches) {
  SearchSlots saved;
  saved.slot(1).search.words = "lamp";
  saved.windowSize = WindowSize{1000, 700};
  const QByteArray text = slotsToJson(saved);
  SearchSlots read;
  std::string problem;
  ASSERT_TRUE(slotsFromJson(text, read, problem)) << problem;
  EXPECT_EQ(read.windowSize, saved.windowSize);
  saved.windowSize.reset();
  const QByteArray withoutSize = slotsToJson(saved);
  for (const char* window :
       {R"("window": {"width": 0, "height": 700})", R"("window": {"width": 1000.5, "height": 700})",
        R"("window": {"width": 100001, "height": 700})", R"("window": {"width": "1000"})",
        R"("window": [1000, 700])", R"("window": null)"}) {
    QByteArray changed = withoutSize;
    changed.replace(R"("version": 1)", QByteArray(window) + R"(, "version": 1)");
    SearchSlots other;
    other.windowSize = WindowSize{1, 1};
    ASSERT_TRUE(slotsFromJson(changed, other, problem)) << window;
    EXPECT_EQ(other.windowSize, std::nullopt) << window;
    EXPECT_EQ(other.slot(1).search.words, "lamp") << window;
  }
}

TEST(SlotsFile, AMissingFileLeavesTheSlotsEmptyAndSaysNothing) {
  QTemporaryDir folder;
  SearchSlots slots;
  loadNoting(folder.filePath("searches.json"), slots);
  expectAllEmpty(slots, "missing");
  EXPECT_TRUE(watchLines.empty());
}

// A damaged file costs every search, not only those after the fault (the four before it are good), and is told in
// the log once.
TEST(SlotsFile, ADamagedFileLeavesEverySlotEmptyWithOneWarning) {
  std::string tooLong;
  while (QString::fromStdString(tooLong).size() <= Search::maxWordsLength) tooLong += "\xC3\xA9"; // é
  struct Case {
    const char* what;
    QByteArray text;
  };
  const Case cases[] = {
      {"not JSON", fileWithFifth("{\"words\": ")},
      {"a list, not an object", "[1, 2, 3]"},
      {"another version", fileWithFifth(slotText("\"x\"")).replace("\"version\": 1", "\"version\": 2")},
      {"no version", fileWithFifth(slotText("\"x\"")).replace("\"version\": 1, ", "")},
      {"nine slots", fileWithFifth(slotText("\"x\""), 9)},
      {"eleven slots", fileWithFifth(slotText("\"x\""), 11)},
      {"a listing type 3", fileWithFifth(slotText("\"x\"", "\"listingType\": 3, \"endingWindow\": 0, "
                                                           "\"inDescription\": true, \"watched\": false"))},
      {"a negative ending window",
       fileWithFifth(slotText("\"x\"", "\"listingType\": 0, \"endingWindow\": -1, "
                                       "\"inDescription\": true, \"watched\": false"))},
      {"a listing type 1.5", fileWithFifth(slotText("\"x\"", "\"listingType\": 1.5, \"endingWindow\": 0, "
                                                             "\"inDescription\": true, \"watched\": false"))},
      {"a listing type beyond any int",
       fileWithFifth(slotText("\"x\"", "\"listingType\": 1e300, \"endingWindow\": 0, "
                                       "\"inDescription\": true, \"watched\": false"))},
      {"a listing type as a string",
       fileWithFifth(slotText("\"x\"", "\"listingType\": \"1\", \"endingWindow\": 0, "
                                       "\"inDescription\": true, \"watched\": false"))},
      {"words not a string", fileWithFifth(slotText("42"))},
      {"a search not an object", fileWithFifth("\"camera\"")},
      {"watched missing", fileWithFifth(slotText("\"x\"", "\"listingType\": 0, \"endingWindow\": 0, "
                                                          "\"inDescription\": true"))},
      {"in description not a truth", fileWithFifth(slotText("\"x\"", "\"listingType\": 0, \"endingWindow\": 0, "
                                                                     "\"inDescription\": 1, \"watched\": false"))},
      {"words longer than the search box takes", fileWithFifth(slotText("\"" + tooLong + "\""))},
      {"refinements not an object", fileWithFifth(refined("[]"))},
      {"a price as a number", fileWithFifth(refined(R"({"lowestPrice": 100})"))},
      {"a negative price", fileWithFifth(refined(R"({"highestPrice": "-1.00"})"))},
      {"a price of three decimals", fileWithFifth(refined(R"({"lowestPrice": "1.000"})"))},
      {"an empty price", fileWithFifth(refined(R"({"lowestPrice": ""})"))},
      {"the lowest price above the highest",
       fileWithFifth(refined(R"({"lowestPrice": "2.00", "highestPrice": "1.00"})"))},
      {"a condition the editor does not offer", fileWithFifth(refined(R"({"condition": "mint"})"))},
      {"words to leave out not a list", fileWithFifth(refined(R"({"leaveOut": "case"})"))},
      {"a word to leave out not a string", fileWithFifth(refined(R"({"leaveOut": ["case", 5]})"))},
      {"a word to leave out of two", fileWithFifth(refined(R"({"leaveOut": ["case manual"]})"))},
      {"a word to leave out twice", fileWithFifth(refined(R"({"leaveOut": ["case", "CASE"]})"))},
      {"a word to leave out without a letter", fileWithFifth(refined(R"({"leaveOut": ["&"]})"))},
      {"larger than any file the program writes",
       fileWithFifth(slotText("\"x\"")) + QByteArray(maxSlotsFileBytes, ' ')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    const QString path = folder.filePath("searches.json");
    write(path, c.text);
    SearchSlots slots;
    loadNoting(path, slots);
    expectAllEmpty(slots, c.what);
    ASSERT_EQ(watchLines.size(), 1u) << c.what;
    EXPECT_EQ(watchLines[0].type, QtWarningMsg) << c.what;
    EXPECT_TRUE(watchLines[0].text.contains(path)) << c.what << ": " << watchLines[0].text.toStdString();
  }

  // The file the cases are made from is a good one, with refinements or without.
  QTemporaryDir folder;
  const QString path = folder.filePath("searches.json");
  write(path, fileWithFifth(slotText("\"x\"")));
  SearchSlots slots;
  loadNoting(path, slots);
  EXPECT_TRUE(watchLines.empty());
  EXPECT_EQ(slots.slot(1).search.words, "words 1");
  EXPECT_EQ(slots.slot(5).search.words, "x");
  write(path, fileWithFifth(refined(R"({"lowestPrice": "1.00", "highestPrice": "2.50", "condition": "new", )"
                                    R"("leaveOut": ["case", "t-shirt"], "laterField": 7})")));
  loadNoting(path, slots);
  EXPECT_TRUE(watchLines.empty());
  EXPECT_EQ(slots.slot(5).search.refinements, (Refinements{100, 250, Condition::New, {"case", "t-shirt"}}));
}

TEST(SlotsFile, AFolderAtThePathLeavesTheSlotsEmptyWithOneWarning) {
  QTemporaryDir folder;
  const QString path = folder.filePath("searches.json");
  ASSERT_TRUE(QDir().mkpath(path));
  SearchSlots slots;
  loadNoting(path, slots);
  expectAllEmpty(slots, "a folder");
  ASSERT_EQ(watchLines.size(), 1u);
  EXPECT_EQ(watchLines[0].type, QtWarningMsg);
}

// Read in one step: a file damaged midway leaves the slots as they were, not half replaced.
TEST(SlotsFile, ReadingAllOrNothingLeavesTheSlotsAsTheyWere) {
  SearchSlots slots;
  slots.slot(1).search.words = "kept";
  slots.slot(1).watched = false;
  slots.slot(6).search.listingType = 2;
  std::string problem;
  EXPECT_FALSE(slotsFromJson(fileWithFifth(slotText("7")), slots, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(slots.slot(1).search.words, "kept");
  EXPECT_FALSE(slots.slot(1).watched);
  EXPECT_EQ(slots.slot(4).search.words, "");
  EXPECT_EQ(slots.slot(6).search.listingType, 2);

  // A good file replaces them.
  ASSERT_TRUE(slotsFromJson(slotsToJson(SearchSlots()), slots, problem)) << problem;
  EXPECT_EQ(slots.slot(1).search.words, "");
  EXPECT_TRUE(slots.slot(1).watched);
  EXPECT_EQ(slots.slot(6).search.listingType, 0);
}
