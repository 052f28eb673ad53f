#pragma once
// The program's own files in the user's data folder: what they hold is personal (the search words) and decides
// what is searched on the user's eBay account, so the folder is the user's alone, and only a plain file of the
// user's that nobody else can change is ever read from it.
#include <QByteArray>
#include <QString>
#include <string>

// The program's data folder: Halvern in the desktop's data folder (~/.local/share/Halvern), without a final "/".
QString defaultDataFolder();

// What became of a folder that must be the user's alone.
struct PrivateFolder {
  QString folder;   // the real folder, every link followed, when it is usable
  QString missing;  // it is not there and could not be made: why. Nothing of another user's is involved
  QString refused;  // it, or a link or folder on the way to it, is another user's, or others may change it and
                    // that could not be mended: why, naming it
  QString repaired; // others could use it, or had left files in it, and now cannot: what was done, for the user
  bool usable() const { return missing.isEmpty() && refused.isEmpty(); }
};

// Makes the folder and any missing folder above it, each the user's alone (0700). The way to it is looked at
// first, as traceFolder does: a link or a folder on the way that another user owns or others may write to (a
// sticky folder aside) is refused, and nothing is made or changed. The real folder must be the user's: one that
// others may read or change is made the user's alone again, whatever another user left in it is removed (and the
// log says so); one of another user's is refused. The folders above it are left as they are.
PrivateFolder makePrivateFolder(const QString& folder);

// Writes the file whole or not at all: a new file of the user's alone (0600) beside it, renamed into place.
// Whatever stood at the path, a symbolic link too, is replaced, never written through. The folder is made, or
// checked, as makePrivateFolder does. Gives why it failed; empty when written.
QString writePrivateFile(const QString& path, const QByteArray& content);

// Opens one of the program's files (flags: O_RDONLY, or O_RDWR | O_CREAT for one made when missing, 0600) so that
// nothing but a plain file of the user's that others cannot change is used: a symbolic link is not followed, and
// a FIFO or a device is refused without being waited on. Gives the descriptor, closed on exec; -1 with why in
// problem.
int openOwnFile(const QString& path, int flags, std::string& problem);

// Reads one of the program's files whole, as openOwnFile opens it, when it is at most maxBytes: a larger one is
// not the program's. Gives its text; when it cannot be read, is refused or is too large, problem says why.
QByteArray readOwnFile(const QString& path, qint64 maxBytes, std::string& problem);
