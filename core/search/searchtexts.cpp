#include "core/search/searchtexts.h"

std::string resultsText(std::size_t rows, const std::string& widened) {
  if (rows == 0) return "There were no results for this search item" + (widened.empty() ? "" : " - " + widened);
  const std::string count =
      rows == 1 ? std::string("There is 1 result") : "There are " + std::to_string(rows) + " results";
  return count + " - " + (widened.empty() ? "click an item and press the button ->" : widened);
}

std::string watchedText(const SearchSlot& slot) {
  const std::size_t rows = slot.results.size();
  std::string text =
      "Watched \"" + slot.search.words + "\": " + std::to_string(rows) + (rows == 1 ? " result" : " results");
  if (const int fresh = slot.newItems(); fresh > 0) text += ", " + std::to_string(fresh) + " new";
  return text;
}
