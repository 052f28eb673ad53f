#include "core/text/plaintext.h"

namespace {
bool breaksText(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}
} // namespace

QString printableLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (const QChar c : text) {
    if (!breaksText(c))
      line += c;
    else if (c.unicode() < 0x100)
      line += QString::asprintf("\\x%02x", c.unicode());
    else
      line += QString::asprintf("\\u%04x", c.unicode());
  }
  return line;
}

QString markupLines(const QStringList& lines) {
  QStringList escaped;
  for (const QString& line : lines) escaped << printableLine(line).toHtmlEscaped();
  return escaped.join('\n');
}

QString tooltipLines(const QStringList& lines) {
  if (lines.isEmpty()) return {};
  return "<p style=\"white-space:pre\">" + markupLines(lines).replace('\n', "<br>") + "</p>";
}
