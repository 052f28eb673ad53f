// The GetSearchResults body for any search words the box can hold is well-formed XML for the sandbox's
// parser, and its Query element gives the words back unchanged.
#include <QXmlStreamReader>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ebay/datetime.h"
#include "core/ebay/trading/searchrequest.h"

namespace {
// Words a text box can hold are Unicode text; XML 1.0 cannot carry most control characters at all.
bool xmlText(const QString& text) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) return false;
    if (u == 0xFFFE || u == 0xFFFF) return false;
  }
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QString words =
      QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  if (!xmlText(words) || words.contains(QChar('\r'))) return 0; // XML reads a carriage return as a line end
  Search search;
  search.words = words.toStdString();
  search.listingType = data[0] % 3;
  search.endingWindow = data[0] / 3 % 3;
  search.inDescription = data[0] & 0x80;
  const std::string body = searchRequest(search, "TOKEN", "US", *parseEbayTime("2006-05-01T12:00:00"));
  QXmlStreamReader reader(QByteArray::fromStdString(body));
  QString query;
  bool inQuery = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("Query"))
      inQuery = true;
    else if (reader.isEndElement() && reader.name() == QLatin1String("Query"))
      inQuery = false;
    else if (inQuery && reader.isCharacters())
      query += reader.text();
  }
  if (reader.hasError()) std::abort();
  // Against the typed words themselves: read back from UTF-8, a leading U+FEFF would be taken for a byte-order
  // mark and dropped a second time.
  if (query != words) std::abort();
  return 0;
}
