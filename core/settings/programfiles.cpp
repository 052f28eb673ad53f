#include "core/settings/programfiles.h"

#include <QDir>
#include <QFileInfo>

QString programFilesFolder(const QString& programFolder) {
  const QDir beside(programFolder);
  const auto holdsThem = [](const QDir& folder) { return QFileInfo(folder.filePath("images")).isDir(); };
  if (holdsThem(beside)) return beside.absolutePath() + "/";
  const QDir installed(QDir::cleanPath(beside.absoluteFilePath("../share/trovadex")));
  if (holdsThem(installed)) return installed.absolutePath() + "/";
  return beside.absolutePath() + "/";
}
