#include "core/ebay/ebayitem.h"

#include "core/text/shorttext.h"

void cutLongTexts(EbayItem& item) {
  item.title = shortened(item.title, longestTitle);
  for (std::string* text : {&item.startTime, &item.endTime, &item.listingType, &item.buyItNowPrice, &item.itemId,
                            &item.currentPrice, &item.bidCount, &item.currentCurrency, &item.buyItNowCurrency})
    *text = shortened(*text, longestItemText);
}
