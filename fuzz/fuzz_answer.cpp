// Any answer text cut into records and rows: no crash, no undefined behaviour, the same records as the plain
// reading that searches every field from the item's start, at most 50 rows, and every price cell empty,
// "------" or a whole amount.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ebay/datetime.h"
#include "ebay/searchresults.h"
#include "support/referencecut.h"

namespace {
// Empty, "------", or "$" and the amount: two decimals, or scientific beyond eight digits before the point.
bool shownPrice(const std::string& text) {
  if (text.empty() || text == "------") return true;
  if (text[0] != '$' || text.size() < 5) return false;
  const auto point = text.find('.');
  if (point == std::string::npos) return false;
  if (text.find('E') != std::string::npos) return text.size() - point == 8 + 4 || text.size() - point == 8 + 5;
  return point + 3 == text.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  RowContext context;
  context.listingType = data[0] % 3;
  context.endingWindow = data[1] % 3;
  context.slotBuyItNow = static_cast<std::uint8_t>(data[0] / 3 % 3);
  context.now = *parseebaytime("2006-12-02T19:05:11.000Z");
  const std::string_view answer(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<TSearchResults> records;
  cutAnswer(answer, "USD", records);
  // The plain reading can be quadratic: compared on answers of a usual size only.
  if (answer.size() < 16384 && records != reference::cut(answer, "USD")) std::abort();
  const RowBuild build = buildRows(records, context);
  if (build.rows.size() > maxRows || build.rows.size() > records.size()) std::abort();
  for (const auto& row : build.rows)
    if (!shownPrice(row.currentText) || !shownPrice(row.buyItNowText)) std::abort();
  return 0;
}
