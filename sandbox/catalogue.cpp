#include "sandbox/catalogue.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "sandbox/marketplaces.h"

namespace {

// A small deterministic generator, so that the catalogue is the same on every machine.
class Dice {
public:
  explicit Dice(std::uint64_t seed) : state(seed) {}
  std::uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  std::size_t below(std::size_t n) { return next() % n; }
  template <class T, std::size_t N>
  const T& pick(const T (&list)[N]) {
    return list[below(N)];
  }

private:
  std::uint64_t state;
};

const char* const brands[] = {"Sony",  "Nikon", "Canon",   "Levi's", "Lego",       "Pyrex",       "Fender",
                              "Zippo", "Braun", "Märklin", "Seiko",  "Le Creuset", "Dr. Martens", "Hohner"};
const char* const things[] = {"camera",         "lens",          "jeans",      "guitar",
                              "watch",          "lighter",       "teapot",     "remote control",
                              "charger",        "train set",     "boots",      "harmonica",
                              "casserole dish", "record player", "typewriter", "bicycle bell"};
const char* const words[] = {"vintage", "new",     "boxed",       "rare",     "working",     "mint",
                             "used",    "classic", "spare parts", "original", "collector's", "retro"};
const char* const extras[] = {"",
                              "",
                              "",
                              " & case",
                              " \"as new\"",
                              " - 1970's",
                              " (café edition)",
                              " <boxed>",
                              " 100% original",
                              " Zürich",
                              " 日本製",
                              " & more"};
const char* const descriptions[] = {"Ships worldwide.", "From a smoke-free home.", "Tested and working.",
                                    "Sold as seen, spares or repair.", "Original packaging included."};
const char* const countries[] = {"US", "US", "US", "US", "US", "US", "CA", "GB", "DE"};
// eBay's conditions by id, as its items name them; the used kinds more often, as on eBay.
const std::pair<int, const char*> conditions[] = {
    {1000, "New"},  {1500, "Open box"}, {2010, "Excellent - Refurbished"}, {3000, "Used"},
    {3000, "Used"}, {3000, "Used"},     {7000, "For parts or not working"}};

std::string fold(const std::string& text) { return QString::fromStdString(text).toCaseFolded().toStdString(); }

// The words as eBay reads them: every word must be found, and of a group "(a, b)" one alternative, each of whose
// words must be found.
using Alternatives = std::vector<QStringList>;
std::vector<Alternatives> readWords(const QString& words) {
  std::vector<Alternatives> terms;
  const auto addWords = [&](const QString& text) {
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) terms.push_back({QStringList{word}});
  };
  qsizetype at = 0;
  while (at < words.size()) {
    const qsizetype open = words.indexOf('(', at);
    const qsizetype close = open < 0 ? -1 : words.indexOf(')', open);
    if (close < 0) {
      addWords(words.mid(at));
      break;
    }
    addWords(words.mid(at, open - at));
    Alternatives group;
    for (const QString& alternative : words.mid(open + 1, close - open - 1).split(',')) {
      const QStringList alternativeWords = alternative.split(' ', Qt::SkipEmptyParts);
      if (!alternativeWords.isEmpty()) group.push_back(alternativeWords);
    }
    if (!group.empty()) terms.push_back(group);
    at = close + 1;
  }
  return terms;
}

bool matches(const std::vector<Alternatives>& terms, const QString& text) {
  const auto holds = [&](const QStringList& words) {
    return std::all_of(words.begin(), words.end(), [&](const QString& word) { return text.contains(word); });
  };
  return std::all_of(terms.begin(), terms.end(),
                     [&](const Alternatives& term) { return std::any_of(term.begin(), term.end(), holds); });
}

// What the buyer pays, shipping included, in US dollars, so that listings in any money compare.
long dollarsWithShipping(const CatalogueItem& item) {
  return convertCents(item.priceCents + item.shippingCents, item.currency, "USD");
}

} // namespace

std::string ebayAmount(long cents) {
  const long whole = cents / 100, rest = cents % 100;
  char text[64];
  if (rest % 10 == 0)
    std::snprintf(text, sizeof text, "%ld.%ld", whole, rest / 10);
  else
    std::snprintf(text, sizeof text, "%ld.%02ld", whole, rest);
  return text;
}

std::string ebayTimestamp(SandboxTime time) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(time);
  const auto date = floor<days>(ms);
  const year_month_day civil{date};
  const hh_mm_ss clock{ms - date};
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(civil.year()),
                static_cast<unsigned>(civil.month()), static_cast<unsigned>(civil.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

std::optional<SandboxTime> readEbayTimestamp(const std::string& text) {
  using namespace std::chrono;
  int y, mo, d, h, mi, sec;
  char t;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &t, &h, &mi, &sec) != 7 || t != 'T')
    return std::nullopt;
  const year_month_day civil{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!civil.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 60) return std::nullopt;
  return sys_days{civil} + hours{h} + minutes{mi} + seconds{sec};
}

Catalogue Catalogue::generate(std::size_t count) {
  Catalogue catalogue;
  Dice dice(2006);
  // The facts added later are drawn from dice of their own, so that every earlier one stays as it was.
  Dice later(2025), conditionDice(2029);
  using std::chrono::seconds;
  for (std::size_t i = 0; i < count; ++i) {
    CatalogueItem item;
    item.itemId = std::to_string(110011000000ULL + i * 7919);
    const std::string word = dice.pick(words);
    item.title = word + " " + dice.pick(brands) + " " + dice.pick(things) + dice.pick(extras);
    item.title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(item.title[0])));
    item.description = std::string(dice.pick(descriptions)) + " " + dice.pick(words) + " " + dice.pick(things);
    const std::size_t kind = dice.below(10);
    item.listingType = kind < 5 ? "Chinese" : kind < 8 ? "FixedPriceItem" : "StoresFixedPrice";
    const std::size_t money = dice.below(10);
    item.currency = money < 7 ? "USD" : money == 7 ? "CAD" : money == 8 ? "GBP" : "EUR";
    item.country = dice.pick(countries);
    item.priceCents = static_cast<long>(dice.below(5) == 0 ? 100 * (1 + dice.below(50)) : 99 + dice.below(50000));
    item.convertedCents = convertCents(item.priceCents, item.currency, "USD");
    if (item.listingType == "Chinese") {
      item.bidCount = static_cast<int>(dice.below(4) == 0 ? 0 : dice.below(40));
      if (dice.below(3) == 0) item.buyItNowCents = item.priceCents * 2 + 500;
    }
    // Listed minutes to months ago; ending within minutes to weeks.
    static constexpr long startSpans[] = {600, 3600, 86400, 7 * 86400, 60 * 86400};
    static constexpr long endSpans[] = {300, 3600, 86400, 10 * 86400, 30 * 86400};
    item.startedAgo = seconds(60 + static_cast<long>(dice.below(static_cast<std::size_t>(dice.pick(startSpans)))));
    item.endsIn = seconds(60 + static_cast<long>(dice.below(static_cast<std::size_t>(dice.pick(endSpans)))));
    // Shipping free or up to $25; one listing in six a relisting of one first listed days to two months before.
    item.shippingCents = later.below(10) < 4 ? 0 : 199 + static_cast<long>(later.below(2300));
    if (later.below(6) == 0) item.relistedAfter = seconds(86400 * (1 + static_cast<long>(later.below(60))));
    // A condition, as the title says where it says one.
    std::tie(item.conditionId, item.condition) = conditionDice.pick(conditions);
    if (word == "new") std::tie(item.conditionId, item.condition) = conditions[0];
    if (word == "used") std::tie(item.conditionId, item.condition) = conditions[3];
    if (word == "spare parts") std::tie(item.conditionId, item.condition) = conditions[6];
    catalogue.all.push_back(std::move(item));
  }
  return catalogue;
}

std::vector<const CatalogueItem*> Catalogue::search(const CatalogueQuery& query, SandboxTime now) const {
  const std::vector<Alternatives> terms = readWords(QString::fromStdString(query.words).toCaseFolded());
  std::vector<const CatalogueItem*> found;
  for (const auto& item : all) {
    const bool auction = item.listingType == "Chinese";
    if (query.storesOnly) {
      if (item.listingType != "StoresFixedPrice") continue;
    } else if (query.itemTypeFilter == "AuctionItemsOnly") {
      if (!auction) continue;
    } else if (query.itemTypeFilter == "FixedPricedItem") {
      if (auction && !item.hasBuyItNow()) continue;
    }
    if (!query.buyingOptions.empty() &&
        std::none_of(query.buyingOptions.begin(), query.buyingOptions.end(),
                     [&](const std::string& option) { return item.offers(option); }))
      continue;
    if (!query.country.empty() && item.country != query.country) continue;
    if (!query.region.empty() && !regionHolds(query.region, query.marketplace, item.country)) continue;
    if ((query.endFrom && item.end(now) < *query.endFrom) || (query.endTo && item.end(now) > *query.endTo))
      continue;
    if ((query.startFrom && item.start(now) < *query.startFrom) ||
        (query.startTo && item.start(now) > *query.startTo))
      continue;
    // The price eBay shows in the range's currency: an auction's current bid, a fixed-price listing's price.
    const long price = convertCents(item.priceCents, item.currency, query.priceCurrency);
    if ((query.priceFrom && price < *query.priceFrom) || (query.priceTo && price > *query.priceTo)) continue;
    if (!query.conditions.empty() && std::find(query.conditions.begin(), query.conditions.end(),
                                               item.isNew() ? "NEW" : "USED") == query.conditions.end())
      continue;
    std::string text = fold(item.title);
    if (query.inDescription) text.append(" ").append(fold(item.description));
    if (!matches(terms, QString::fromStdString(text))) continue;
    found.push_back(&item);
  }
  if (query.order == "SortByListingDate")
    std::stable_sort(found.begin(), found.end(),
                     [](const CatalogueItem* a, const CatalogueItem* b) { return a->startedAgo < b->startedAgo; });
  else if (query.order == "NewlyListed")
    std::stable_sort(found.begin(), found.end(), [](const CatalogueItem* a, const CatalogueItem* b) {
      return a->startedAgo + a->relistedAfter < b->startedAgo + b->relistedAfter;
    });
  else if (query.order == "PricePlusShippingLowest" || query.order == "PricePlusShippingHighest")
    std::stable_sort(found.begin(), found.end(), [&](const CatalogueItem* a, const CatalogueItem* b) {
      return query.order == "PricePlusShippingLowest" ? dollarsWithShipping(*a) < dollarsWithShipping(*b)
                                                      : dollarsWithShipping(*a) > dollarsWithShipping(*b);
    });
  else if (query.order != "BestMatch")
    std::stable_sort(found.begin(), found.end(),
                     [](const CatalogueItem* a, const CatalogueItem* b) { return a->endsIn < b->endsIn; });
  return found;
}
