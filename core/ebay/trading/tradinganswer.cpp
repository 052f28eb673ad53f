#include "core/ebay/trading/tradinganswer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/ebay/datetime.h"
#include "core/ebay/trading/searchrequest.h"
#include "core/ebay/trading/tagtext.h"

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

void cutAnswer(std::string_view answer, const std::string& currencyCode, std::vector<EbayItem>& out) {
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

    EbayItem r;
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
    cutLongTexts(r);
    out.push_back(std::move(r));
  }
  // The text ended before the array did: there is no array, and nothing of it is kept.
  out.resize(kept);
}
