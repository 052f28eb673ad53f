#pragma once
// A tray notification's body in the form its reader takes. Qt hands the tray icon's message to the desktop's
// notification server only where its icon is a StatusNotifierItem, which Qt 6.4 makes when the session bus has a
// StatusNotifierHost; the server reads the body as markup when it names the "body-markup" capability (as
// freedesktop.org's Desktop Notifications define it), and as text otherwise. Everywhere else Qt draws its own
// balloon, which shows the text as written. Either way every line is printable (printableLine).
#include <QString>
#include <QStringList>
#include <optional>

// What the desktop answered on the session bus; none: not answered yet.
struct NoticeReader {
  std::optional<bool> statusNotifierHost;  // whether Qt's tray icon sends its messages to the notification server
  std::optional<QStringList> capabilities; // the notification server's; empty where none answers
  bool operator==(const NoticeReader&) const = default;
};

// Whether the body is read as markup. Until the desktop has answered it is taken to be: escaped text shown as
// written is a blemish, a seller's markup obeyed is not.
bool readsMarkup(const NoticeReader& reader);

// The lines as that reader is to get them: each printable, escaped where markup is read, joined by '\n'.
QString noticeBody(const QStringList& lines, const NoticeReader& reader);
