#pragma once
// The program's own files in the user's data folder: what they hold is personal (the search words), so folders
// are made for the user alone and files are readable by the user alone.
#include <QByteArray>
#include <QString>
#include <string>

// Makes the folder and any missing folder above it, each readable by the user alone (0700). Folders already
// there are left as they are. Gives why it failed; empty when the folder is there.
QString makePrivateFolder(const QString& folder);

// Writes the file whole or not at all: a new file of the user's alone (0600) beside it, renamed into place.
// Whatever stood at the path, a symbolic link too, is replaced, never written through. Gives why it failed;
// empty when written.
QString writePrivateFile(const QString& path, const QByteArray& content);

// Reads one of the program's files whole, when it is at most maxBytes: a larger one is not the program's. Gives
// its text; when it cannot be read, or is too large, problem says why.
QByteArray readOwnFile(const QString& path, qint64 maxBytes, std::string& problem);
