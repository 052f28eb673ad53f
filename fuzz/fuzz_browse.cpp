// Any Browse answer read into records and rows: no crash, no undefined behaviour, at most 50 rows, and every
// price cell empty, "------", "$" and the amount, or a currency code, a blank and the amount.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ebay/browseresults.h"
#include "ebay/datetime.h"

namespace {
// Two decimals, or scientific beyond eight digits before the point.
bool amount(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const auto point = text.find('.');
  if (point == std::string_view::npos || point == 0) return false;
  for (std::size_t i = 0; i < point; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  if (text.find('E') != std::string_view::npos) return point == 1 && (text.size() == 13 || text.size() == 14);
  return point + 3 == text.size() && text.find_first_not_of("0123456789", point + 1) == std::string_view::npos;
}

bool shownPrice(const std::string& text) {
  if (text.empty() || text == "------") return true;
  if (text[0] == '$') return amount(std::string_view(text).substr(1));
  if (text.size() < 5 || text[3] != ' ') return false;
  for (int i = 0; i < 3; ++i)
    if (text[i] < 'A' || text[i] > 'Z') return false;
  return amount(std::string_view(text).substr(4));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  RowContext context;
  context.listingType = data[0] % 3;
  context.endingWindow = data[1] % 3;
  context.slotBuyItNow = static_cast<std::uint8_t>(data[0] / 3 % 3);
  context.now = *parseebaytime("2023-07-04T00:00:00.000Z");
  std::vector<TSearchResults> records;
  const bool read = readBrowseAnswer(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), records);
  if (!read && !records.empty()) std::abort();
  const RowBuild build = buildRows(records, context);
  if (build.rows.size() > maxRows || build.rows.size() > records.size()) std::abort();
  for (const auto& row : build.rows)
    if (!shownPrice(row.currentText) || !shownPrice(row.buyItNowText) || row.itemId.empty()) std::abort();
  return 0;
}
