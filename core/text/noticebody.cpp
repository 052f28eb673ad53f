#include "core/text/noticebody.h"

#include "core/text/plaintext.h"

bool readsMarkup(const NoticeReader& reader) {
  if (reader.statusNotifierHost == false) return false;
  return !reader.capabilities || reader.capabilities->contains("body-markup");
}

QString noticeBody(const QStringList& lines, const NoticeReader& reader) {
  if (readsMarkup(reader)) return markupLines(lines);
  QStringList printable;
  for (const QString& line : lines) printable << printableLine(line);
  return printable.join('\n');
}
