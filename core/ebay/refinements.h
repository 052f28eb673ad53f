#pragma once
// What a search wants beyond its words: a price range, a condition, and words whose titles are left out. A plain
// value every way to eBay receives with the search; each asks eBay for what eBay can do and does the rest itself,
// so that no refinement is ever dropped on the way.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ebay/ebayitem.h"

enum class Condition { Any, New, Used };

struct Refinements {
  // Hundredths of the marketplace's currency (every currency of eBay's search marketplaces has two decimals):
  // exact, never a double. None: no bound on that side.
  std::optional<std::int64_t> lowestPrice, highestPrice;
  Condition condition = Condition::Any;
  std::vector<std::string> leaveOut; // the words to leave out as typed, UTF-8, each with a letter or digit

  bool anySet() const { return lowestPrice || highestPrice || condition != Condition::Any || !leaveOut.empty(); }
  bool hasPriceRange() const { return lowestPrice || highestPrice; }
  bool operator==(const Refinements&) const = default;
};

// The largest price a range takes, 99999999.99: eight digits before the point, the most the grid writes as an
// amount. Far beyond any price on eBay, and far inside what a double holds exactly, so the files keep it exactly.
inline constexpr std::int64_t largestPrice = 9'999'999'999;

// Hundredths written as eBay writes an amount in a filter, with a point and two decimals: "12.50".
std::string priceAmount(std::int64_t hundredths);

// The words of a text as they are matched: runs of letters, digits and the marks that belong to them, in any
// script, folded to one case and one form ("CASE," gives "case"; "Ｌｅｉｃａ" gives "leica"), without the
// characters no font draws ("ca<soft hyphen>se" gives "case"). Qt's normal form takes more than linear time over a
// long run of characters that unfold into many (a title of megabytes took most of an hour), so the caller bounds
// the text: eBay's titles are cut where the answer is read (core/ebay/ebayitem.h), and every title after costs
// what a real one does.
QStringList matchedWords(const QString& text);

// The words to leave out, read once for many titles.
class LeftOutWords {
public:
  explicit LeftOutWords(const std::vector<std::string>& words);
  // Whether the title holds one of them as a whole word; an entry of several words ("t-shirt") as those words
  // one after another. "case" leaves out "Leica case" and "CASE, boxed", never "showcase".
  bool leaveOut(std::string_view title) const;

private:
  std::vector<QStringList> entries;
};

// Drops the items whose title holds a word to leave out.
void dropLeftOut(std::vector<EbayItem>& items, const Refinements& refinements);
// Drops the items whose price lies outside the range. The price is the one the grid shows for the item: an
// auction's current bid, a fixed-price listing's price, both in currentPrice. An item whose price cannot be read
// cannot be shown to lie within the range, and is dropped too.
void dropOutsidePriceRange(std::vector<EbayItem>& items, const Refinements& refinements);
