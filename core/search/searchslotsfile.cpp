#include "core/search/searchslotsfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/logging.h"
#include "core/search/privatefile.h"
#include "core/search/searchjson.h"

namespace {

// A size no screen of today exceeds: a larger one is not the window's.
constexpr int largestWindowSide = 100000;

// The window's size, when the file holds one the window can take; none otherwise. A size it cannot take costs
// the window its size, never the searches.
std::optional<WindowSize> readWindowSize(const QJsonValue& value) {
  const QJsonObject size = value.toObject();
  const QJsonValue width = size.value("width"), height = size.value("height");
  if (!width.isDouble() || !height.isDouble()) return std::nullopt;
  const double w = width.toDouble(), h = height.toDouble();
  if (w < 1 || h < 1 || w > largestWindowSide || h > largestWindowSide || w != static_cast<int>(w) ||
      h != static_cast<int>(h))
    return std::nullopt;
  return WindowSize{static_cast<int>(w), static_cast<int>(h)};
}

} // namespace

QByteArray slotsToJson(const SearchSlots& slots) {
  QJsonArray searches;
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const SearchSlot& slot = slots.slot(number);
    QJsonObject search{{"watched", slot.watched}};
    searchToJson(slot.search, search);
    searches.append(search);
  }
  QJsonObject file{{"version", 1}, {"slots", searches}};
  if (slots.windowSize)
    file.insert("window", QJsonObject{{"width", slots.windowSize->width}, {"height", slots.windowSize->height}});
  return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

bool slotsFromJson(const QByteArray& text, SearchSlots& slots, std::string& problem) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (document.isNull()) {
    problem = error.errorString().toStdString();
    return false;
  }
  const QJsonValue list = document.object().value("slots");
  if (!document.isObject() || document.object().value("version").toInt() != 1 || !list.isArray() ||
      list.toArray().size() != SearchSlots::slotCount) {
    problem = "not ten searches of version 1";
    return false;
  }
  SearchSlots read;
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const QJsonObject fields = list.toArray().at(number - 1).toObject();
    SearchSlot& slot = read.slot(number);
    if (!searchFromJson(fields, slot.search) || !fields.value("watched").isBool()) {
      problem = "search " + std::to_string(number) + " is not one the program keeps";
      return false;
    }
    slot.watched = fields.value("watched").toBool();
  }
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    SearchSlot& slot = slots.slot(number);
    SearchSlot& kept = read.slot(number);
    slot.search = std::move(kept.search);
    slot.watched = kept.watched;
  }
  slots.windowSize = readWindowSize(document.object().value("window"));
  return true;
}

void loadSlots(const QString& path, SearchSlots& slots) {
  if (!QFile::exists(path)) return;
  std::string problem;
  if (const QByteArray text = readOwnFile(path, maxSlotsFileBytes, problem); problem.empty())
    slotsFromJson(text, slots, problem);
  if (!problem.empty())
    qCWarning(watchLog).noquote() << "The saved searches are lost:" << path << "cannot be read ("
                                  << QString::fromStdString(problem) << "); the searches start empty.";
}

QString saveSlots(const SearchSlots& slots, const QString& path) {
  const QString why = writePrivateFile(path, slotsToJson(slots));
  if (!why.isEmpty()) qCWarning(watchLog).noquote() << "The searches cannot be kept:" << why;
  return why;
}
