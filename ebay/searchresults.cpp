#include "ebay/searchresults.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ebay/datetime.h"
#include "ebay/searchrequest.h"
#include "ebay/tagtext.h"

std::vector<TSearchResults> searchResults;

namespace {

constexpr auto npos = std::string_view::npos;

// The answer is read in one pass over its '<'. Every text we look for begins with '<' and holds no other, so no
// text can run over the start of another: each is recognised where its '<' stands.
//
// An item's fields are each the text between the first occurrence of its opening text and the first occurrence
// of its closing text, both counted from the item's start.
enum Field : std::uint8_t {
  StartTime,
  EndTime,
  ListingType,
  BuyItNow,
  Current,
  ConvertedBuyItNow,
  ConvertedCurrent,
  ItemId,
  Title,
  ViewItemUrl,
  BidCount,
  fieldCount
};
using FieldPositions = std::array<std::size_t, 2 * fieldCount>; // opening and closing text of each field

// The bytes from a '<' on, the first eight of them compared with a text at once: most texts differ from what
// stands there within those eight, so the rest is seldom compared.
class Head {
public:
  Head(const char* p, const char* end) : p(p), left(static_cast<std::size_t>(end - p)) {
    if (left >= 8) std::memcpy(&first, p, 8);
  }
  bool is(std::string_view text) const {
    if (left < text.size()) return false;
    if (left < 8 || text.size() < 8) return std::memcmp(p, text.data(), text.size()) == 0;
    std::uint64_t wanted;
    std::memcpy(&wanted, text.data(), 8);
    return first == wanted && std::memcmp(p + 8, text.data() + 8, text.size() - 8) == 0;
  }

private:
  const char* p;
  std::size_t left;
  std::uint64_t first = 0;
};

// What ends a stretch of the scan.
enum class Mark { ItemOpen, ItemClose, ArrayClose, End };

class AnswerReader {
public:
  // currency: three letters, as eBay's currency codes are.
  explicit AnswerReader(const std::string& currency)
      : attribute(" currencyID=\"" + currency + "\">"), buyItNow("<BuyItNowPrice" + attribute),
        current("<CurrentPrice" + attribute), convertedBuyItNow("<ConvertedBuyItNowPrice" + attribute),
        convertedCurrent("<ConvertedCurrentPrice" + attribute) {
    const std::pair<std::string_view, std::string_view> tags[fieldCount] = {
        {"<StartTime>", "</StartTime>"},
        {"<EndTime>", "</EndTime>"},
        {"<ListingType>", "</ListingType>"},
        {buyItNow, "</BuyItNowPrice>"},
        {current, "</CurrentPrice>"},
        {convertedBuyItNow, "</ConvertedBuyItNowPrice>"},
        {convertedCurrent, "</ConvertedCurrentPrice>"},
        {"<ItemID>", "</ItemID>"},
        {"<Title>", "</Title>"},
        {"<ViewItemURL>", "</ViewItemURL>"},
        {"<BidCount>", "</BidCount>"},
    };
    for (std::uint8_t f = 0; f < fieldCount; ++f) {
      texts[2 * f] = tags[f].first;
      texts[2 * f + 1] = tags[f].second;
    }
    // Candidates by the byte after '<' (an opening text) or after "</" (a closing text), chained.
    first.fill({none, none});
    next.fill(none);
    for (std::uint8_t t = 2 * fieldCount; t-- > 0;) {
      const bool closing = t % 2 == 1;
      std::uint8_t& chain = first[static_cast<unsigned char>(texts[t][closing ? 2 : 1])][closing];
      next[t] = chain;
      chain = t;
    }
  }

  // Scans from `from` to the next mark, giving it and where it stands. Inside an item (`fields` given) it
  // notes the first position of each field text relative to `from` and passes over "<Item>".
  std::pair<Mark, std::size_t> scan(std::string_view answer, std::size_t from, FieldPositions* fields) const {
    constexpr std::string_view itemOpen = "<Item>", itemClose = "</Item>", arrayClose = "</SearchResultItemArray>";
    if (fields) fields->fill(npos);
    const char* const begin = answer.data() + from;
    const char* const end = answer.data() + answer.size();
    for (const char* p = begin; end - p >= 6; ++p) {
      p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p - 5)));
      if (!p) break;
      const Head head(p, end);
      const bool closing = p[1] == '/';
      const auto position = static_cast<std::size_t>(p - answer.data());
      if (closing && head.is(itemClose)) return {Mark::ItemClose, position};
      if (closing && head.is(arrayClose)) return {Mark::ArrayClose, position};
      if (!fields) {
        if (head.is(itemOpen)) return {Mark::ItemOpen, position};
        continue;
      }
      for (std::uint8_t t = first[static_cast<unsigned char>(p[closing ? 2 : 1])][closing]; t != none; t = next[t])
        if ((*fields)[t] == npos && head.is(texts[t])) (*fields)[t] = static_cast<std::size_t>(p - begin);
    }
    return {Mark::End, npos};
  }

  std::string_view field(std::string_view item, const FieldPositions& at, Field f) const {
    return textBetween(item, at[2 * f], texts[2 * f].size(), at[2 * f + 1]);
  }

private:
  static constexpr std::uint8_t none = 0xFF;
  std::string attribute, buyItNow, current, convertedBuyItNow, convertedCurrent;
  std::array<std::string_view, 2 * fieldCount> texts;
  std::array<std::array<std::uint8_t, 2>, 256> first; // [byte][closing]: the first candidate text
  std::array<std::uint8_t, 2 * fieldCount> next;      // the next candidate for the same byte
};

} // namespace

std::string decodeentities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Entities cannot overlap (each holds one '&', at its start) and what they become holds no '&', so one pass
  // from the left that never looks at its own output gives the same as undoing "&amp;" after the others.
  constexpr std::pair<std::string_view, char> entities[] = {
      {"&apos;", '\''}, {"&quot;", '"'}, {"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}};
  std::size_t done = 0;
  for (auto at = text.find('&'); at != npos; at = text.find('&', at + 1)) {
    const std::string_view rest = text.substr(at);
    for (const auto& [entity, character] : entities)
      if (rest.starts_with(entity)) {
        out.append(text, done, at - done).push_back(character);
        done = at + entity.size();
        at = done - 1;
        break;
      }
  }
  out.append(text, done);
  return out;
}

void cutAnswer(std::string_view answer, const std::string& currencyCode, std::vector<TSearchResults>& out) {
  constexpr std::string_view arrayOpen = "<SearchResultItemArray>", arrayClose = "</SearchResultItemArray>";
  const auto open = answer.find(arrayOpen);
  // The items lie between the array's opening and its first closing text; one closing before the opening
  // leaves no array at all.
  if (open == npos || answer.substr(0, open).find(arrayClose) != npos) return;
  const AnswerReader reader(currencyCode);
  const std::size_t kept = out.size();
  FieldPositions at;

  // Each item runs from the first "<Item>" to the first "</Item>" of what is left after the one before. A
  // closing text met before an opening one ends an empty item, which has nothing to keep.
  for (std::size_t rest = open + arrayOpen.size();;) {
    const auto [mark, where] = reader.scan(answer, rest, nullptr);
    if (mark == Mark::ArrayClose) return;
    if (mark == Mark::End) break;
    if (mark == Mark::ItemClose) {
      rest = where + 7;
      continue;
    }
    const std::size_t from = where + 6;
    const auto [itemEnd, end] = reader.scan(answer, from, &at);
    if (itemEnd == Mark::ArrayClose) return; // the last item is not closed inside the array
    if (itemEnd == Mark::End) break;
    const std::string_view item = answer.substr(from, end - from);
    rest = end + 7;

    TSearchResults r;
    r.startTime = reader.field(item, at, StartTime);
    r.endTime = reader.field(item, at, EndTime);
    r.listingType = reader.field(item, at, ListingType);
    if (r.startTime.empty() && r.endTime.empty() && r.listingType.empty()) continue;
    r.buyItNowPrice = reader.field(item, at, BuyItNow);
    r.currentPrice = reader.field(item, at, Current);
    if (r.currentPrice.empty() && r.buyItNowPrice.empty()) {
      r.buyItNowPrice = reader.field(item, at, ConvertedBuyItNow);
      r.currentPrice = reader.field(item, at, ConvertedCurrent);
    }
    r.itemId = reader.field(item, at, ItemId);
    r.title = decodeentities(reader.field(item, at, Title));
    r.viewItemUrl = decodeentities(reader.field(item, at, ViewItemUrl));
    r.bidCount = reader.field(item, at, BidCount);
    out.push_back(std::move(r));
  }
  // The text ended before the array did: there is no array, and nothing of it is kept.
  out.resize(kept);
}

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

RowBuild buildRows(const std::vector<TSearchResults>& records, const RowContext& context) {
  RowBuild build;
  build.rows.reserve(std::min(records.size(), maxRows));
  const bool listedWithin = context.listingType == 1 || context.listingType == 2;
  const double limit = context.now - endingWindowDays(context.endingWindow);
  const std::string none = "------";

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
      if (!r.currentPrice.empty()) row.buyItNowText = priceText(r.currentPrice, r.currentCurrency, context);
      row.currentText = none;
    } else {
      if (!r.currentPrice.empty()) {
        row.currentText = priceText(r.currentPrice, r.currentCurrency, context);
        if (!row.currentText.empty()) row.currentNote = r.currentNote;
        if (row.currentText.empty() && !build.unreadablePrice)
          build.unreadablePrice = "The current price \"" + r.currentPrice + "\" of item " + r.itemId + " (" +
                                  r.title + ") is not a number; its price is left empty.";
      }
      row.buyItNowText = r.buyItNowPrice.empty() ? none : priceText(r.buyItNowPrice, r.buyItNowCurrency, context);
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
