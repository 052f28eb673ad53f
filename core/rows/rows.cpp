#include "core/rows/rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ebay/datetime.h"
#include "core/ebay/search.h"
#include "core/text/plaintext.h"

std::optional<std::string> amountText(std::string_view price) {
  double value = 0;
  const auto [end, error] = std::from_chars(price.data(), price.data() + price.size(), value);
  if (error != std::errc() || end != price.data() + price.size() || !std::isfinite(value)) return std::nullopt;
  // Eight significant digits first, then two decimals. A number with more than eight digits before the point
  // cannot be shown that way and is written in scientific form instead ("1.2345679E+08"), never cut short.
  // to_chars and from_chars know no locale: a point, whatever the desktop's decimal sign.
  char text[400];
  std::to_chars_result written{};
  // A text of at most eight digits is already at eight significant digits, as eBay's prices are.
  if (std::count_if(price.begin(), price.end(), [](char c) { return c >= '0' && c <= '9'; }) > 8) {
    written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 7);
    std::from_chars(text, written.ptr, value);
  }
  if (std::fabs(value) >= 1e8) {
    written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 7);
    std::string scientific(text, written.ptr);
    for (char& c : scientific) c = c == 'e' ? 'E' : c;
    return scientific;
  }
  written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, written.ptr);
}

std::optional<std::string> spanText(double days) {
  if (!std::isfinite(days)) return std::nullopt;
  const double whole = std::trunc(days);
  if (whole < 0 || whole > 65535) return std::nullopt;
  long long ms = std::llround(std::fabs(days - whole) * 86400000.0);
  const long long seconds = ms / 1000 % 60, minutes = ms / 60000 % 60, hours = ms / 3600000;
  std::string text;
  if (whole > 0) text += std::to_string(static_cast<long long>(whole)) + "d ";
  if (hours > 0) text += std::to_string(hours) + "h ";
  if (minutes > 0) text += std::to_string(minutes) + "m ";
  if (seconds > 0) text += std::to_string(seconds) + "s";
  return text;
}

std::string priceText(const std::string& price, const std::string& currency, const RowContext& context) {
  const auto amount = amountText(price);
  if (!amount) return {};
  if (currency.empty() || currency == context.currencyCode) return context.currencySymbol + *amount;
  const bool code = currency.size() == 3 &&
                    std::all_of(currency.begin(), currency.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return code ? currency + " " + *amount : std::string();
}

RowBuild buildRows(const std::vector<EbayItem>& records, const RowContext& context) {
  RowBuild build;
  build.rows.reserve(std::min(records.size(), maxRows));
  const bool listedWithin = (context.listingType == 1 || context.listingType == 2) &&
                            !(context.endingWindow == 2 && context.wheneverUnbounded);
  const double limit = context.now - endingWindowDays(context.endingWindow);
  const std::string none = "------";

  for (const auto& r : records) {
    if (build.rows.size() >= maxRows) break;
    const auto start = parseEbayTime(r.startTime);
    // A start that cannot be read cannot be filtered; the row is kept with an empty time.
    if (listedWithin && start && *start < limit) continue;
    if (r.listingType == "StoresFixedPrice" && context.listingType != 2) continue;

    ResultRow row;
    row.itemId = r.itemId;
    row.title = r.title;
    row.bids = r.bidCount;
    row.itemUrl = r.viewItemUrl;
    if (r.listingType == "FixedPriceItem") {
      if (!r.currentPrice.empty()) row.buyItNowText = priceText(r.currentPrice, r.currentCurrency, context);
      row.currentText = none;
    } else {
      if (!r.currentPrice.empty()) {
        row.currentText = priceText(r.currentPrice, r.currentCurrency, context);
        if (!row.currentText.empty()) row.currentNote = r.currentNote;
        // The box quotes eBay's texts: written out, so that none of them turns the sentence around.
        if (row.currentText.empty() && !build.unreadablePrice)
          build.unreadablePrice =
              printableLine(QString::fromStdString("The current price \"" + r.currentPrice + "\" of item " +
                                                   r.itemId + " (" + r.title +
                                                   ") is not a number; its price is left empty."))
                  .toStdString();
      } else if (!r.currentNote.empty()) {
        // No bid to show, and eBay's word why: never the Buy It Now price, which belongs in its own column.
        row.currentText = none;
        row.currentNote = r.currentNote;
      }
      row.buyItNowText = r.buyItNowPrice.empty() ? none : priceText(r.buyItNowPrice, r.buyItNowCurrency, context);
    }
    const auto end = parseEbayTime(r.endTime);
    // An auction counts down to its end, a fixed-price listing up from its start.
    const auto& from = context.listingType == 0 ? end : start;
    if (from) {
      const double span = context.listingType == 0 ? *from - context.now : context.now - *from;
      row.timeText = spanText(span).value_or(std::string());
    }
    build.rows.push_back(std::move(row));
  }
  return build;
}
