#pragma once
// What the status line says of a search's rows.
#include <cstddef>
#include <string>

#include "core/search/searchslots.h"

// The shown search's rows counted: "There are 12 results - click an item and press the button ->", "There is 1
// result - ...", "There were no results for this search item"; what eBay changed in the search (widened), when
// anything, in place of the hint or after the "none".
std::string resultsText(std::size_t rows, const std::string& widened = {});

// What a search of a slot other than the one shown found: 'Watched "leica m6": 12 results, 3 new'.
std::string watchedText(const SearchSlot& slot);
