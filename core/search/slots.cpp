#include "core/search/slots.h"

#include <algorithm>
#include <stdexcept>

SearchChoices TSearch::choices() const { return {words, buyItNow, endingWindow, inDescription}; }

int TSearch::newItems() const {
  return static_cast<int>(
      std::count_if(results.begin(), results.end(), [](const Tferg& row) { return row.isNew; }));
}

void TSearch::empty() { *this = TSearch(); }

TSearchList::TSearchList() {
  for (auto& s : slots) s = std::make_unique<TSearch>();
}

TSearch& TSearchList::slot(int number) {
  return const_cast<TSearch&>(static_cast<const TSearchList&>(*this).slot(number));
}

const TSearch& TSearchList::slot(int number) const {
  if (number < 1 || number > slotCount) throw std::out_of_range("search slot " + std::to_string(number));
  return *slots[static_cast<std::size_t>(number - 1)];
}
