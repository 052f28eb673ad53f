// Untrusted text kept plain: control characters written out, markup escaped, and the eBay log one line a call.
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include "core/ebay/ebaylog.h"
#include "core/text/plaintext.h"
#include "support/loglines.h"

TEST(PlainText, ControlCharactersAndLineBreaksAreWrittenOut) {
  const std::pair<QString, QString> cases[] = {
      {"Nikon F3 body, mint", "Nikon F3 body, mint"},
      {QString::fromUtf8("Café Möbel – 5 € ✓"), QString::fromUtf8("Café Möbel – 5 € ✓")},
      {"red \x1b[31mALERT\x1b[0m", "red \\x1b[31mALERT\\x1b[0m"},
      {"title\nGetSearchResults failed (forged)", "title\\x0aGetSearchResults failed (forged)"},
      {"a\rb\tc\x7f", "a\\x0db\\x09c\\x7f"},
      {QString("x") + QChar(0x85) + QChar(0x9b) + "y", "x\\x85\\x9by"},
      {QString("x") + QChar(0x2028) + QChar(0x2029) + "y", "x\\u2028\\u2029y"},
      {QString("nul") + QChar(0) + "end", "nul\\x00end"},
  };
  for (const auto& [text, printable] : cases) EXPECT_EQ(printableLine(text), printable) << text.toStdString();
}

TEST(PlainText, MarkupIsEscapedLineByLine) {
  EXPECT_EQ(markupLines({"<b>Bold</b> & <a href=\"https://x.test/\">cheap</a>", "<img src='file:///etc/passwd'>",
                         "one\ntwo"}),
            "&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;a href=&quot;https://x.test/&quot;&gt;cheap&lt;/a&gt;\n"
            "&lt;img src='file:///etc/passwd'&gt;\n"
            "one\\x0atwo");
  EXPECT_EQ(markupLines({"&lt;already escaped&gt;"}), "&amp;lt;already escaped&amp;gt;");
  EXPECT_EQ(tooltipLines({}), "");
}

TEST(PlainText, AnEbayLogLineStaysOneLineWithoutEscapeSequences) {
  LogLines log("trovadex.ebay");
  logCall("GetSearchResults failed (connection): \x1b]0;owned\x07\nBrowse search failed (forged)");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text,
            "GetSearchResults failed (connection): \\x1b]0;owned\\x07\\x0aBrowse search failed (forged)");
}
