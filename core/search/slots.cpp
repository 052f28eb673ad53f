#include "core/search/slots.h"

#include <stdexcept>

TSearchList::TSearchList() {
  for (auto& s : slots) s = std::make_unique<TSearch>();
}

TSearch& TSearchList::slot(int number) {
  if (number < 1 || number > slotCount) throw std::out_of_range("search slot " + std::to_string(number));
  return *slots[static_cast<std::size_t>(number - 1)];
}
