#include "core/search/seenitems.h"

#include "core/logging.h"
#include "core/search/privatefile.h"
#include "core/search/refinementtexts.h"
#include "core/search/searchjson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

static_assert(SeenItems::maxSearches * (SeenItems::maxItems * (SeenItems::maxItemBytes * 6 + 3) +
                                        Search::maxWordsLength * 6 + maxLeaveOutLength * (6 + 3) + 400) <
              SeenItems::maxFileBytes);

void SeenItems::remember(Run run) {
  std::erase_if(runs, [&](const Run& kept) { return kept.search == run.search; });
  std::erase_if(run.items, [](const std::string& item) { return item.size() > maxItemBytes; });
  if (run.items.size() > maxItems) run.items.resize(maxItems);
  runs.push_front(std::move(run));
  if (runs.size() > maxSearches) runs.resize(maxSearches);
}

std::vector<std::string> SeenItems::completeRun(const Search& search, const std::vector<std::string>& items) {
  std::vector<std::string> fresh;
  const auto previous =
      std::find_if(runs.begin(), runs.end(), [&](const Run& run) { return run.search == search; });
  if (previous != runs.end()) {
    const std::set<std::string> before(previous->items.begin(), previous->items.end());
    for (const auto& item : items)
      if (!before.count(item)) fresh.push_back(item);
  }
  remember({search, items});
  return fresh;
}

QByteArray SeenItems::toJson() const {
  QJsonArray searches;
  for (const Run& run : runs) {
    QJsonArray items;
    for (const auto& item : run.items) items.append(QString::fromStdString(item));
    QJsonObject search{{"items", items}};
    searchToJson(run.search, search);
    searches.append(search);
  }
  return QJsonDocument(QJsonObject{{"version", 1}, {"searches", searches}}).toJson(QJsonDocument::Compact);
}

SeenItems SeenItems::fromJson(const QByteArray& text, std::string& problem) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  SeenItems seen;
  if (!document.isObject() || document.object().value("version").toInt() != 1 ||
      !document.object().value("searches").isArray()) {
    problem = document.isNull() ? error.errorString().toStdString() : "not a memory of version 1";
    return seen;
  }
  const QJsonArray searches = document.object().value("searches").toArray();
  // Oldest first, so the most recent ends up in front.
  for (qsizetype i = searches.size(); i-- > 0;) {
    const QJsonObject search = searches.at(i).toObject();
    Run run;
    if (!searchFromJson(search, run.search) || !search.value("items").isArray()) {
      problem = "a search the program does not make, or one without items";
      return SeenItems();
    }
    for (const QJsonValue& item : search.value("items").toArray())
      if (item.isString()) run.items.push_back(item.toString().toStdString());
    seen.remember(std::move(run));
  }
  return seen;
}

SeenItems loadSeenItems(const QString& path) {
  if (!QFile::exists(path)) return {};
  std::string problem;
  SeenItems seen;
  if (const QByteArray text = readOwnFile(path, SeenItems::maxFileBytes, problem); problem.empty())
    seen = SeenItems::fromJson(text, problem);
  if (!problem.empty())
    qCWarning(watchLog).noquote() << "The items seen by earlier searches are forgotten:" << path
                                  << "cannot be read (" << QString::fromStdString(problem)
                                  << "); it is replaced after the next search.";
  return seen;
}

QString saveSeenItems(const SeenItems& seen, const QString& path) {
  const QString why = writePrivateFile(path, seen.toJson());
  if (!why.isEmpty()) qCWarning(watchLog).noquote() << "The items seen cannot be kept:" << why;
  return why;
}
