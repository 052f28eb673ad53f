#pragma once
// Where the program's own files (images/, help/) are, so the same build runs from its build folder and
// installed under any prefix.
#include <QString>

// The folder beside the program when it holds them (the build folder), else <prefix>/share/trovadex/ for a
// program in <prefix>/bin; beside the program when neither does, so a report names the place looked at
// first. Ends with "/".
QString programFilesFolder(const QString& programFolder);
