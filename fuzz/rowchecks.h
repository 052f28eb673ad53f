#pragma once
// The row building as the fuzz targets drive it, and what a price cell of the grid may hold.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ebay/trading/tradinganswer.h"
#include "core/rows/rows.h"

namespace fuzzcheck {

// The search's listing type and window from the input's first two bytes.
inline RowContext context(const std::uint8_t* data, double now) {
  RowContext context;
  context.listingType = data[0] % 3;
  context.endingWindow = data[1] % 3;
  context.now = now;
  return context;
}

// An amount as the grid writes it: two decimals, or scientific beyond eight digits before the point.
inline bool amount(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const auto point = text.find('.');
  if (point == std::string_view::npos || point == 0) return false;
  for (std::size_t i = 0; i < point; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  if (text.find('E') != std::string_view::npos) return point == 1 && (text.size() == 13 || text.size() == 14);
  return point + 3 == text.size() && text.find_first_not_of("0123456789", point + 1) == std::string_view::npos;
}

// Empty, "------", "$" and an amount, or (when other currencies may come) three capitals, a blank and an amount.
inline bool shownPrice(const std::string& text, bool otherCurrencies) {
  if (text.empty() || text == "------") return true;
  if (text[0] == '$') return amount(std::string_view(text).substr(1));
  if (!otherCurrencies || text.size() < 5 || text[3] != ' ') return false;
  for (int i = 0; i < 3; ++i)
    if (text[i] < 'A' || text[i] > 'Z') return false;
  return amount(std::string_view(text).substr(4));
}

} // namespace fuzzcheck
