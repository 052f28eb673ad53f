#pragma once
// The slots' searches across restarts: each slot's search and watched tick (never its rows) in one file of
// the data folder, the user's alone, written whole after each change so a crash midway leaves the one before.
#include <QByteArray>
#include <QString>
#include <string>

#include "core/search/refinementtexts.h"
#include "core/search/searchslots.h"

// Ten slots of the longest words and the most words to leave out, every character written as a six-byte escape
// and every word to leave out one character on an indented line of its own, and room for the rest: a larger file
// is not ours, and is not read.
inline constexpr qint64 maxSlotsFileBytes =
    SearchSlots::slotCount * (Search::maxWordsLength * 6 + maxLeaveOutLength * (6 + 24) + 400) + 100;

// The searches of the ten slots as the file holds them.
QByteArray slotsToJson(const SearchSlots& slots);
// Fills the slots' searches from the file's text, all or none: on any fault the slots are left as they were and
// problem says what was wrong.
bool slotsFromJson(const QByteArray& text, SearchSlots& slots, std::string& problem);

// Read at start: a missing file leaves the slots empty, the first start's; a damaged one too, and a warning in the
// log (trovadex.watch). Never fails.
void loadSlots(const QString& path, SearchSlots& slots);
// Gives why the file could not be written; empty when written.
QString saveSlots(const SearchSlots& slots, const QString& path);
