#include "ebay/searchresults.h"

#include <charconv>
#include <cmath>

#include "ebay/datetime.h"
#include "ebay/searchrequest.h"

std::vector<TSearchResults> searchResults;

namespace {

constexpr auto npos = std::string_view::npos;

// The text between the opening and the closing text, both looked for from the start of the item.
std::string field(std::string_view item, std::string_view open, std::string_view close) {
  const auto start = item.find(open), end = item.find(close);
  if (start == npos || end == npos) return {};
  const auto from = start + open.size();
  return end > from ? std::string(item.substr(from, end - from)) : std::string();
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t done = 0;
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
    out.append(text, done, at - done).append(to);
    done = at + from.size();
  }
  if (done == 0) return;
  out.append(text, done, std::string::npos);
  text = std::move(out);
}

struct PriceTags {
  std::string buyItNow, current, convertedBuyItNow, convertedCurrent;
  explicit PriceTags(const std::string& currency) {
    const std::string attribute = " currencyID=\"" + currency + "\">";
    buyItNow = "<BuyItNowPrice" + attribute;
    current = "<CurrentPrice" + attribute;
    convertedBuyItNow = "<ConvertedBuyItNowPrice" + attribute;
    convertedCurrent = "<ConvertedCurrentPrice" + attribute;
  }
};

} // namespace

std::string decodeentities(std::string_view text) {
  std::string out(text);
  if (out.find('&') == std::string::npos) return out;
  replaceAll(out, "&apos;", "'");
  replaceAll(out, "&quot;", "\"");
  replaceAll(out, "&gt;", ">");
  replaceAll(out, "&lt;", "<");
  replaceAll(out, "&amp;", "&");
  return out;
}

void cutAnswer(std::string_view answer, const std::string& currencyCode, std::vector<TSearchResults>& out) {
  constexpr std::string_view arrayOpen = "<SearchResultItemArray>", arrayClose = "</SearchResultItemArray>";
  constexpr std::string_view itemOpen = "<Item>", itemClose = "</Item>";
  const auto open = answer.find(arrayOpen), close = answer.find(arrayClose);
  if (open == npos || close == npos || close <= open) return;
  std::string_view rest = answer.substr(open + arrayOpen.size(), close - open - arrayOpen.size());
  const PriceTags tags(currencyCode);

  for (;;) {
    const auto start = rest.find(itemOpen), end = rest.find(itemClose);
    if (start == npos || end == npos) break;
    const auto from = start + itemOpen.size();
    const std::string_view item = end > from ? rest.substr(from, end - from) : std::string_view{};
    rest.remove_prefix(end + itemClose.size());

    TSearchResults r;
    r.startTime = field(item, "<StartTime>", "</StartTime>");
    r.endTime = field(item, "<EndTime>", "</EndTime>");
    r.listingType = field(item, "<ListingType>", "</ListingType>");
    r.buyItNowPrice = field(item, tags.buyItNow, "</BuyItNowPrice>");
    r.currentPrice = field(item, tags.current, "</CurrentPrice>");
    if (r.currentPrice.empty() && r.buyItNowPrice.empty()) {
      r.buyItNowPrice = field(item, tags.convertedBuyItNow, "</ConvertedBuyItNowPrice>");
      r.currentPrice = field(item, tags.convertedCurrent, "</ConvertedCurrentPrice>");
    }
    r.itemId = field(item, "<ItemID>", "</ItemID>");
    r.title = field(item, "<Title>", "</Title>");
    r.viewItemUrl = field(item, "<ViewItemURL>", "</ViewItemURL>");
    r.bidCount = field(item, "<BidCount>", "</BidCount>");
    if (r.startTime.empty() && r.endTime.empty() && r.listingType.empty()) continue;
    r.title = decodeentities(r.title);
    r.viewItemUrl = decodeentities(r.viewItemUrl);
    out.push_back(std::move(r));
  }
}

std::optional<std::string> amountText(std::string_view price) {
  double value = 0;
  const auto [end, error] = std::from_chars(price.data(), price.data() + price.size(), value);
  if (error != std::errc() || end != price.data() + price.size() || !std::isfinite(value)) return std::nullopt;
  // Eight significant digits first, then two decimals. A number with more than eight digits before the point
  // cannot be shown that way and is written in scientific form instead ("1.2345679E+08"), never cut short.
  // to_chars and from_chars know no locale: a point, whatever the desktop's decimal sign.
  char text[400];
  auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 7);
  std::from_chars(text, written.ptr, value);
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

RowBuild buildRows(const std::vector<TSearchResults>& records, const RowContext& context) {
  RowBuild build;
  const bool listedWithin = context.listingType == 1 || context.listingType == 2;
  const double limit = context.now - endingWindowDays(context.endingWindow);
  const std::string none = "------";
  auto shown = [&](const std::string& price) {
    const auto amount = amountText(price);
    return amount ? context.currencySymbol + *amount : std::string();
  };

  for (const auto& r : records) {
    if (build.rows.size() >= maxRows) break;
    const auto start = parseebaytime(r.startTime);
    // A start that cannot be read cannot be filtered; the row is kept with an empty time.
    if (listedWithin && start && *start < limit) continue;
    if (r.listingType == "StoresFixedPrice" && context.listingType != 2) continue;

    Tferg row;
    row.itemId = r.itemId;
    row.title = r.title;
    row.bids = r.bidCount;
    row.itemUrl = r.viewItemUrl;
    if (r.listingType == "FixedPriceItem") {
      if (!r.currentPrice.empty()) row.buyItNowText = shown(r.currentPrice);
      row.currentText = none;
    } else {
      if (!r.currentPrice.empty()) {
        row.currentText = shown(r.currentPrice);
        if (row.currentText.empty() && !build.unreadablePrice)
          build.unreadablePrice = "The current price \"" + r.currentPrice + "\" of item " + r.itemId + " (" +
                                  r.title + ") is not a number; its price is left empty.";
      }
      row.buyItNowText = r.buyItNowPrice.empty() ? none : shown(r.buyItNowPrice);
    }
    const auto end = parseebaytime(r.endTime);
    const auto& from = context.slotBuyItNow == 0 ? end : start;
    if (from) {
      const double span = context.slotBuyItNow == 0 ? *from - context.now : context.now - *from;
      row.timeText = spanText(span).value_or(std::string());
    }
    build.rows.push_back(std::move(row));
  }
  return build;
}
