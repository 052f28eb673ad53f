#include "core/ebay/ebaylog.h"

#include "core/text/plaintext.h"

void logCall(const std::string& line, bool cutShort) {
  const QString printable = printableLine(QString::fromStdString(line));
  if (cutShort)
    qCInfo(ebayLog).noquote() << printable;
  else
    qCWarning(ebayLog).noquote() << printable;
}
