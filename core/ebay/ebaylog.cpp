#include "core/ebay/ebaylog.h"

#include "core/text/plaintext.h"
#include "core/text/shorttext.h"

void logCall(const std::string& line, bool cutShort) {
  // Cut before it is written out, so that the work is short too, and again after, since writing out lengthens it.
  const std::string written = printableLine(QString::fromStdString(shortened(line, longestLogLine))).toStdString();
  const QString printable = QString::fromStdString(shortened(written, longestLogLine));
  if (cutShort)
    qCInfo(ebayLog).noquote() << printable;
  else
    qCWarning(ebayLog).noquote() << printable;
}
