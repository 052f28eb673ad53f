#include "core/ebay/refinements.h"

#include <algorithm>
#include <limits>

namespace {

// The marks are part of most scripts' letters.
bool inWord(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }

// Unicode's default-ignorable code points (Default_Ignorable_Code_Point in its DerivedCoreProperties.txt): what no
// font draws unless asked, such as the soft hyphen, the zero-width space, the joiners, the word joiner, the
// variation selectors and the tag characters. "case" with one of them inside shows as "case", and is matched so.
bool ignorable(char32_t c) {
  static constexpr std::pair<char32_t, char32_t> ranges[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},  {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x200B, 0x200F},  {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},  {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// A price as eBay writes it ("12.5", "339.99") in hundredths; a third decimal, which eBay never writes, is rounded
// half up. None when it is no plain decimal number. A price beyond what the count holds is the
// largest it holds: above every range.
std::optional<std::int64_t> hundredthsOf(std::string_view text) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if ((whole.empty() && decimals.empty()) || !digits(whole) || !digits(decimals)) return std::nullopt;
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / 100 - 1;
  std::int64_t units = 0;
  for (const char c : whole) {
    units = units * 10 + (c - '0');
    if (units > most) return std::numeric_limits<std::int64_t>::max();
  }
  std::int64_t hundredths = units * 100;
  if (decimals.size() > 0) hundredths += (decimals[0] - '0') * 10;
  if (decimals.size() > 1) hundredths += decimals[1] - '0';
  if (decimals.size() > 2 && decimals[2] >= '5') ++hundredths;
  return hundredths;
}

} // namespace

std::string priceAmount(std::int64_t hundredths) {
  const std::string cents = std::to_string(hundredths % 100);
  return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

QStringList matchedWords(const QString& text) {
  QList<uint> drawn = text.toUcs4();
  drawn.removeIf([](uint c) { return ignorable(c); });
  // One form first, so that a letter written in two ways (composed or not, full width or not) is one letter.
  // Qt folds each letter to one letter; Unicode's full folding also makes the German sharp s, in either case, the
  // "ss" a German writes in its place.
  const QString folded = QString::fromUcs4(reinterpret_cast<const char32_t*>(drawn.constData()), drawn.size())
                             .normalized(QString::NormalizationForm_KC)
                             .toCaseFolded()
                             .replace(QChar(0x00DF), QLatin1String("ss"))
                             .replace(QChar(0x1E9E), QLatin1String("ss"));
  const QList<uint> characters = folded.toUcs4();
  QStringList words;
  QList<uint> word;
  for (qsizetype i = 0; i <= characters.size(); ++i) {
    if (i < characters.size() && inWord(characters[i])) {
      word.append(characters[i]);
      continue;
    }
    if (!word.isEmpty())
      words.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(word.constData()), word.size()));
    word.clear();
  }
  return words;
}

LeftOutWords::LeftOutWords(const std::vector<std::string>& words) {
  for (const std::string& entry : words)
    if (QStringList read = matchedWords(QString::fromStdString(entry)); !read.isEmpty())
      entries.push_back(std::move(read));
}

bool LeftOutWords::leaveOut(std::string_view title) const {
  if (entries.empty()) return false;
  const QStringList words = matchedWords(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  return std::any_of(entries.begin(), entries.end(), [&](const QStringList& entry) {
    return std::search(words.begin(), words.end(), entry.begin(), entry.end()) != words.end();
  });
}

void dropLeftOut(std::vector<EbayItem>& items, const Refinements& refinements) {
  const LeftOutWords words(refinements.leaveOut);
  std::erase_if(items, [&](const EbayItem& item) { return words.leaveOut(item.title); });
}

void dropOutsidePriceRange(std::vector<EbayItem>& items, const Refinements& refinements) {
  if (!refinements.hasPriceRange()) return;
  std::erase_if(items, [&](const EbayItem& item) {
    const auto price = hundredthsOf(item.currentPrice);
    return !price || (refinements.lowestPrice && *price < *refinements.lowestPrice) ||
           (refinements.highestPrice && *price > *refinements.highestPrice);
  });
}
