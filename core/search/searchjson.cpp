#include "core/search/searchjson.h"

#include <QJsonArray>
#include <QStringList>

#include "core/search/refinementtexts.h"

namespace {

const char* const conditionNames[] = {"any", "new", "used"};

// Adds "refinements" to the search's object, when any is set.
void refinementsToJson(const Refinements& refinements, QJsonObject& search) {
  if (!refinements.anySet()) return;
  // Prices as the editor shows them, "12.50": exact, and read back by the editor's own reader.
  const TypedRefinements typed = typedRefinements(refinements);
  QJsonObject written;
  if (refinements.lowestPrice) written["lowestPrice"] = typed.lowestPrice;
  if (refinements.highestPrice) written["highestPrice"] = typed.highestPrice;
  if (refinements.condition != Condition::Any)
    written["condition"] = conditionNames[static_cast<int>(refinements.condition)];
  if (!refinements.leaveOut.empty()) {
    QJsonArray words;
    for (const std::string& word : refinements.leaveOut) words.append(QString::fromStdString(word));
    written["leaveOut"] = words;
  }
  search["refinements"] = written;
}

// Reads the search's refinements, none when it has none.
bool refinementsFromJson(const QJsonObject& search, Refinements& refinements) {
  refinements = Refinements();
  if (!search.contains("refinements")) return true;
  const QJsonValue value = search.value("refinements");
  if (!value.isObject()) return false;
  const QJsonObject read = value.toObject();
  // A field left out is one not set; one written must be of its kind.
  const auto text = [&](const char* key, QString& into) {
    const QJsonValue field = read.value(QLatin1String(key));
    if (field.isUndefined()) return true;
    into = field.toString();
    return field.isString() && !into.trimmed().isEmpty();
  };
  TypedRefinements typed;
  QString condition = "any";
  if (!text("lowestPrice", typed.lowestPrice) || !text("highestPrice", typed.highestPrice) ||
      !text("condition", condition))
    return false;
  const qsizetype index = QStringList{conditionNames[0], conditionNames[1], conditionNames[2]}.indexOf(condition);
  if (index < 0) return false;
  typed.condition = static_cast<Condition>(index);
  QStringList words;
  if (const QJsonValue list = read.value("leaveOut"); !list.isUndefined()) {
    if (!list.isArray()) return false;
    for (const QJsonValue& word : list.toArray()) {
      if (!word.isString()) return false;
      words.append(word.toString());
    }
  }
  typed.leaveOut = words.join(' ');
  // Read as the editor reads what it is given: each word must come back as itself, none split or dropped.
  const RefinementsReading reading = readRefinements(typed);
  std::vector<std::string> written;
  for (const QString& word : words) written.push_back(word.toStdString());
  if (!reading.refinements || reading.refinements->leaveOut != written) return false;
  refinements = *reading.refinements;
  return true;
}

// A choice's index, when the value is one of the choices.
bool readChoice(const QJsonValue& value, int choices, int& index) {
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  // The range first: casting a number beyond int's range to int is undefined.
  if (number < 0 || number >= choices || number != static_cast<int>(number)) return false;
  index = static_cast<int>(number);
  return true;
}

} // namespace

void searchToJson(const Search& search, QJsonObject& object) {
  object["words"] = QString::fromStdString(search.words);
  object["listingType"] = search.listingType;
  object["endingWindow"] = search.endingWindow;
  object["inDescription"] = search.inDescription;
  refinementsToJson(search.refinements, object);
}

bool searchFromJson(const QJsonObject& object, Search& search) {
  Search read;
  const QJsonValue words = object.value("words");
  // Longer words than the box takes would be searched for without being seen.
  if (!words.isString() || words.toString().size() > Search::maxWordsLength) return false;
  read.words = words.toString().toStdString();
  if (!readChoice(object.value("listingType"), 3, read.listingType) ||
      !readChoice(object.value("endingWindow"), 3, read.endingWindow) || !object.value("inDescription").isBool() ||
      !refinementsFromJson(object, read.refinements))
    return false;
  read.inDescription = object.value("inDescription").toBool();
  search = std::move(read);
  return true;
}
