// A tray notification's body as its reader takes it: escaped for a notification server that reads markup, as
// written for one that does not and for Qt's own balloon, printable for all.
#include "core/text/noticebody.h"

#include <gtest/gtest.h>

TEST(NoticeBody, OnlyANotificationServerThatReadsMarkupGetsItEscaped) {
  const QStringList markup{"actions", "body", "body-markup"}, plain{"actions", "body", "body-hyperlinks"};
  struct Case {
    const char* reader;
    NoticeReader answers;
    bool markup;
  } cases[] = {
      {"a tray of the notification server's, which reads markup", {true, markup}, true},
      {"a tray of the notification server's, which shows text", {true, plain}, false},
      {"a tray of the notification server's, none answering", {true, QStringList()}, false},
      {"Qt's own balloon, a server reading markup beside it", {false, markup}, false},
      {"Qt's own balloon, no server", {false, QStringList()}, false},
      {"nothing answered yet", {}, true},
      {"the tray not answered yet, a server reading markup", {std::nullopt, markup}, true},
      {"the tray not answered yet, a server showing text", {std::nullopt, plain}, false},
      {"the server not answered yet, its tray", {true, std::nullopt}, true},
      {"the server not answered yet, Qt's own balloon", {false, std::nullopt}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(readsMarkup(c.answers), c.markup) << c.reader;
}

TEST(NoticeBody, EachFormKeepsEveryLinePrintable) {
  const QStringList titles{"Nikon & Canon <b>bold</b> lens", "<img src=\"file:///etc/passwd\">\nforged",
                           QString::fromUtf8("Leica M6 \u202E gpj.exe \u200F\u2066 end")};
  EXPECT_EQ(noticeBody(titles, {true, QStringList{"body-markup"}}),
            "Nikon &amp; Canon &lt;b&gt;bold&lt;/b&gt; lens\n"
            "&lt;img src=&quot;file:///etc/passwd&quot;&gt;\\x0aforged\n"
            "Leica M6 \\u202e gpj.exe \\u200f\\u2066 end");
  for (const NoticeReader& plain :
       {NoticeReader{false, QStringList{"body-markup"}}, NoticeReader{true, QStringList()}})
    EXPECT_EQ(noticeBody(titles, plain), "Nikon & Canon <b>bold</b> lens\n"
                                         "<img src=\"file:///etc/passwd\">\\x0aforged\n"
                                         "Leica M6 \\u202e gpj.exe \\u200f\\u2066 end");
  EXPECT_EQ(noticeBody({}, {false, {}}), "");
}
