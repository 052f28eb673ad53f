#include "core/ebay/browse/browseresults.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/ebay/browse/jsonskim.h"

namespace {

std::string text(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isString() ? value.toString().toStdString() : std::string();
}

// An amount as eBay writes it, {"value": "12.50", "currency": "EUR"}.
void readAmount(const QJsonObject& item, const char* key, std::string& amount, std::string& currency) {
  const QJsonObject price = item.value(QLatin1String(key)).toObject();
  amount = text(price, "value");
  currency = text(price, "currency");
}

bool offers(const QJsonObject& item, const char* option) {
  return item.value("buyingOptions").toArray().contains(QJsonValue(QLatin1String(option)));
}

} // namespace

bool readBrowseAnswer(std::string_view json, std::vector<EbayItem>& out, std::size_t wanted) {
  const std::size_t before = out.size();
  // Only the items the search asked for are read; the rest of the answer is checked, never kept.
  const bool isObject = skimObjectArray(json, "itemSummaries", [&](std::string_view element) {
    if (element.front() != '{') return true;
    const QJsonObject item =
        QJsonDocument::fromJson(QByteArray(element.data(), static_cast<qsizetype>(element.size()))).object();
    const std::string itemId = text(item, "itemId");
    if (itemId.empty()) return true;
    EbayItem r;
    // "v1|<the number the site shows>|<variation>"; an id of another form is the best number there is.
    r.itemId = text(item, "legacyItemId");
    if (r.itemId.empty()) {
      const auto first = itemId.find('|');
      const auto second = first == std::string::npos ? first : itemId.find('|', first + 1);
      r.itemId = second == std::string::npos || second == first + 1 ? itemId
                                                                    : itemId.substr(first + 1, second - first - 1);
    }
    r.title = text(item, "title");
    r.viewItemUrl = text(item, "itemWebUrl");
    // A listing's age is eBay's: the date it was first listed, which a relisting keeps and newlyListed sorts by;
    // the date of this listing where eBay leaves the first one out.
    r.startTime = text(item, "itemOriginDate");
    if (r.startTime.empty()) r.startTime = text(item, "itemCreationDate");
    r.endTime = text(item, "itemEndDate");
    if (offers(item, "AUCTION")) {
      r.listingType = "Chinese";
      readAmount(item, "currentBidPrice", r.currentPrice, r.currentCurrency);
      const bool buyItNow = offers(item, "FIXED_PRICE");
      if (buyItNow) readAmount(item, "price", r.buyItNowPrice, r.buyItNowCurrency);
      // eBay leaves the current bid out now and then. An auction's price is the best there is, and is said to
      // be; but where the auction also offers Buy It Now its price is the Buy It Now price, never a bid.
      if (r.currentPrice.empty() && buyItNow) {
        r.currentNote = "eBay gave no current bid for this auction";
      } else if (r.currentPrice.empty()) {
        readAmount(item, "price", r.currentPrice, r.currentCurrency);
        if (!r.currentPrice.empty()) r.currentNote = "eBay gave no current bid: this is the listing's price";
      }
      if (item.value("bidCount").isDouble()) r.bidCount = std::to_string(item.value("bidCount").toInteger());
    } else {
      // A fixed price stands where an auction has its current price; the row shows it as Buy It Now.
      r.listingType = "FixedPriceItem";
      readAmount(item, "price", r.currentPrice, r.currentCurrency);
    }
    cutLongTexts(r);
    out.push_back(std::move(r));
    return out.size() - before < wanted;
  });
  if (!isObject) out.resize(before);
  return isObject;
}
