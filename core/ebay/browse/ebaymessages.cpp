#include "core/ebay/browse/ebaymessages.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "core/ebay/browse/jsonskim.h"
#include "core/text/shorttext.h"

namespace {

constexpr qsizetype mostParameters = 5;

// eBay's texts reach a log line and the status line: one line, never endless. What shows them writes out
// any control character left (printableLine).
std::string cleaned(const QJsonValue& value) {
  constexpr std::size_t longest = 300;
  const std::string text = value.isString() ? value.toString().toStdString() : std::string();
  return QString::fromStdString(shortened(text, longest)).simplified().toStdString();
}

QJsonObject objectOf(std::string_view json) {
  return QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size()))).object();
}

} // namespace

std::vector<EbayMessage> readEbayMessages(std::string_view json, const char* list) {
  std::vector<EbayMessage> messages;
  // eBay sends one or two; the first few are read, so a list of any length costs no more than they do.
  constexpr std::size_t most = 20;
  const bool isObject = skimObjectArray(json, list, [&](std::string_view element) {
    const QJsonObject entry = objectOf(element);
    if (entry.isEmpty()) return true;
    EbayMessage m;
    m.errorId = static_cast<long>(entry.value("errorId").toInteger());
    m.domain = cleaned(entry.value("domain"));
    m.category = cleaned(entry.value("category"));
    m.message = cleaned(entry.value("message"));
    m.longMessage = cleaned(entry.value("longMessage"));
    // eBay names a parameter or two: the first few are read, however many there are.
    const QJsonArray parameters = entry.value("parameters").toArray();
    for (qsizetype i = 0; i < std::min(parameters.size(), mostParameters); ++i)
      m.parameters.push_back(cleaned(parameters[i].toObject().value("name")) + "=" +
                             cleaned(parameters[i].toObject().value("value")));
    messages.push_back(std::move(m));
    return messages.size() < most;
  });
  if (!isObject) messages.clear();
  return messages;
}

OAuthError readOAuthError(std::string_view json) {
  const QJsonObject answer = objectOf(json);
  return {cleaned(answer.value("error")), cleaned(answer.value("error_description"))};
}

std::string describeForLog(const std::vector<EbayMessage>& messages) {
  std::string line;
  for (const EbayMessage& m : messages) {
    if (!line.empty()) line += "; ";
    line += "eBay error " + std::to_string(m.errorId) + ": " + (m.message.empty() ? m.longMessage : m.message);
    for (const std::string& parameter : m.parameters) line += " [" + parameter + "]";
  }
  return line;
}
