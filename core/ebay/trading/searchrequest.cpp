#include "core/ebay/trading/searchrequest.h"

#include "core/ebay/datetime.h"

std::string escapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string searchRequest(const Search& search, const std::string& authToken, const std::string& countryCode,
                          double now) {
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GetSearchResultsRequest "
                     "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials><eBayAuthToken>";
  body += authToken;
  body += "</eBayAuthToken></RequesterCredentials><Query>";
  body += escapeXmlText(search.words);
  body += "</Query> <ErrorLanguage>en_US</ErrorLanguage>";
  body += "<Version>451</Version>";
  if (search.inDescription) body += "<SearchFlags>SearchInDescription</SearchFlags>";
  body += "<Pagination><EntriesPerPage>61</EntriesPerPage></Pagination>";
  body += "<DetailLevel>ReturnAll</DetailLevel>";
  body += "<SearchLocationFilter><CountryCode>" + countryCode + "</CountryCode>";
  body += "<ItemLocationCodeType>ItemLocatedIn</ItemLocationCodeType></SearchLocationFilter>";
  switch (search.listingType) {
  case 0:
    body += "<ItemTypeFilter>AuctionItemsOnly</ItemTypeFilter>";
    break;
  case 1:
    body += "<ItemTypeFilter>FixedPricedItem</ItemTypeFilter>";
    break;
  default:
    body += "<StoresFixedPrice>True</StoresFixedPrice>";
    break;
  }
  body += search.listingType == 1 ? "<Order>SortByListingDate</Order>" : "<Order>SortByEndDate</Order>";
  if (search.listingType == 0) {
    body += "<EndTimeFrom>" + formatEbayTime(now + 45 * oneSecond) + "</EndTimeFrom>";
    body += "<EndTimeTo>" + formatEbayTime(now + endingWindowDays(search.endingWindow)) + "</EndTimeTo>";
  }
  body += "</GetSearchResultsRequest>";
  return body;
}
