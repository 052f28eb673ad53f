// The README and the manual page describe the settings the program reads: the same variables and file keys as
// the table, and its defaults.
#include "core/settings/settingkeys.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// A setting as a document names it: "TROVADEX_APP_ID [ebay] appId", "[links] homeLinkUrl".
using Name = std::string;

Name nameOf(const SettingKey& key) {
  return (key.variable ? std::string(key.variable) + " " : "") + "[" + key.section + "] " + key.key;
}

Name nameIn(const QString& text) {
  const auto variable = QRegularExpression("TROVADEX_[A-Z_]+").match(text);
  const auto fileKey = QRegularExpression("\\[(ebay|links)\\] [A-Za-z]+").match(text);
  QStringList parts;
  if (variable.hasMatch()) parts << variable.captured();
  if (fileKey.hasMatch()) parts << fileKey.captured();
  return parts.join(' ').toStdString();
}

QString readText(const char* path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  return QString::fromUtf8(file.readAll());
}

// What each document says of each setting it names, its default included.
using Described = std::map<Name, QString>;

// The rows of every table headed "| variable | file key | default |"; a setting in two tables gets both texts.
Described readmeSettings(const QString& readme) {
  Described found;
  bool inTable = false;
  for (const QString& line : readme.split('\n')) {
    if (line.startsWith("| variable | file key | default |")) {
      inTable = true;
      continue;
    }
    if (!line.startsWith('|')) inTable = false;
    if (!inTable || line.startsWith("|---")) continue;
    const QStringList cells = line.split('|');
    if (cells.size() < 5) continue;
    found[nameIn(cells[1] + " " + cells[2])] += cells[3] + "\n";
  }
  return found;
}

// The tagged paragraphs of SETTINGS: ".TP", the names in bold, then the words up to the next paragraph.
Described manualSettings(const QString& page) {
  Described found;
  const qsizetype start = page.indexOf("\n.SH SETTINGS\n"), end = page.indexOf("\n.SH ", start + 1);
  const QStringList lines = page.mid(start, end - start).split('\n');
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    QString words;
    for (qsizetype j = i + 2; j < lines.size() && !lines[j].startsWith(".TP") && !lines[j].startsWith(".PP"); ++j)
      words += lines[j] + "\n";
    found[nameIn(lines[i + 1])] = words.replace("\\-", "-");
  }
  return found;
}

void expectDescribesTheTable(const Described& document, const std::set<Name>& besides) {
  std::set<Name> table;
  for (const SettingKey& key : settingKeys()) {
    const Name name = nameOf(key);
    table.insert(name);
    const auto found = document.find(name);
    if (found == document.end()) {
      ADD_FAILURE() << "missing: " << name;
      continue;
    }
    if (key.defaultValue) {
      EXPECT_TRUE(found->second.contains(key.defaultValue))
          << name << " does not give its default " << key.defaultValue << ": " << found->second.toStdString();
    }
  }
  for (const auto& [name, words] : document)
    if (!table.contains(name) && !besides.contains(name)) ADD_FAILURE() << "not a setting: " << name;
}

} // namespace

TEST(SettingsDocuments, TheReadmesTablesListEverySettingWithItsDefault) {
  expectDescribesTheTable(readmeSettings(readText(TROVADEX_README)), {});
}

// The manual page also names the variable that chooses the file, which has no row.
TEST(SettingsDocuments, TheManualPageListsEverySettingWithItsDefault) {
  expectDescribesTheTable(manualSettings(readText(TROVADEX_MANUAL_PAGE)), {"TROVADEX_CONFIG"});
}
