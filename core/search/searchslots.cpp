#include "core/search/searchslots.h"

#include <algorithm>
#include <stdexcept>

int SearchSlot::newItems() const {
  return static_cast<int>(
      std::count_if(results.begin(), results.end(), [](const ResultRow& row) { return row.isNew; }));
}

void SearchSlot::empty() { *this = SearchSlot(); }

SearchSlots::SearchSlots() {
  for (auto& s : slots) s = std::make_unique<SearchSlot>();
}

SearchSlot& SearchSlots::slot(int number) {
  return const_cast<SearchSlot&>(static_cast<const SearchSlots&>(*this).slot(number));
}

const SearchSlot& SearchSlots::slot(int number) const {
  if (number < 1 || number > slotCount) throw std::out_of_range("search slot " + std::to_string(number));
  return *slots[static_cast<std::size_t>(number - 1)];
}
