#pragma once
// What the data folder holds decides what Trovadex searches with the user's eBay account: before the lock in it is
// taken or anything in it is read, it must be the user's alone.
#include <QString>

// Makes the folder the user's alone (makePrivateFolder) and gives the real folder, every link followed: the one
// the lock guards and the window keeps its files in. One of another user's, one reached through a link or a folder
// others may change, one others may change that cannot be mended, and one that cannot be made refuse the start:
// a box and stderr say why, and it gives an empty string. One that was open to others, or held what others had
// left in it, and is mended is told in a box.
QString privateDataFolder(const QString& folder);
