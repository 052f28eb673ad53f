#pragma once
// A folder the program cannot write in, whoever runs the test.
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// A file where the folder should be refuses the write even to root, as a full disk would; off, the folder is back.
inline void block(const QString& folder, bool on) {
  QDir(folder).removeRecursively();
  QFile::remove(folder);
  QFile file(folder);
  ASSERT_TRUE(on ? file.open(QIODevice::WriteOnly) : QDir().mkpath(folder));
}
