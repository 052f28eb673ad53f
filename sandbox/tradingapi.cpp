#include "sandbox/tradingapi.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <map>

namespace {

const std::string ns = "urn:ebay:apis:eBLBaseComponents";
const std::string version = "<Version>451</Version><Build>e451_core_Bundled_sandbox_R1</Build>";

std::string escape(const std::string& text) {
  std::string out;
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
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// A name eBay could have: a letter, then letters and digits, no longer than its longest calls.
bool plainCallName(const std::string& name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto letterOrDigit = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
  return !name.empty() && name.size() <= 64 && letter(name[0]) &&
         std::all_of(name.begin(), name.end(), letterOrDigit);
}

HttpReply xmlReply(std::string body) {
  HttpReply reply;
  reply.body = std::move(body);
  return reply;
}

HttpReply plainReply(int status, std::string text) {
  HttpReply reply;
  reply.status = status;
  reply.contentType = "text/plain";
  reply.body = std::move(text);
  return reply;
}

// The request body read as XML: its root and the text of each element by path ("Pagination/EntriesPerPage").
struct ParsedRequest {
  bool wellFormed = false;
  std::string root, rootNamespace;
  std::map<std::string, std::string> text;
};

ParsedRequest parse(const std::string& body) {
  ParsedRequest parsed;
  QXmlStreamReader reader(QByteArray::fromStdString(body));
  std::vector<std::string> path;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::StartElement:
      if (path.empty()) {
        parsed.root = reader.name().toString().toStdString();
        parsed.rootNamespace = reader.namespaceUri().toString().toStdString();
      } else {
        path.push_back(reader.name().toString().toStdString());
        std::string key;
        for (std::size_t i = 1; i < path.size(); ++i) key += (i > 1 ? "/" : "") + path[i];
        parsed.text[key];
        path.pop_back();
      }
      path.push_back(reader.name().toString().toStdString());
      break;
    case QXmlStreamReader::EndElement:
      path.pop_back();
      break;
    case QXmlStreamReader::Characters: {
      std::string key;
      for (std::size_t i = 1; i < path.size(); ++i) key += (i > 1 ? "/" : "") + path[i];
      if (!key.empty()) parsed.text[key] += reader.text().toString().toStdString();
      break;
    }
    default:
      break;
    }
  }
  parsed.wellFormed = !reader.hasError() && !parsed.root.empty();
  return parsed;
}

std::string itemXml(const CatalogueItem& item, SandboxTime now, const AnswerFaults& faults, std::size_t index) {
  const bool breakThisOne = faults.missingElements && index % 3 == 1;
  std::string x = "<SearchResultItem><Item><ItemID>" + item.itemId + "</ItemID><ListingDetails>";
  if (!breakThisOne) {
    x += "<StartTime>" + ebayTimestamp(item.start(now)) + "</StartTime>";
    x += "<EndTime>" + ebayTimestamp(item.end(now)) + "</EndTime>";
  }
  // eBay's pages are served over https only now, and Trovadex opens no other.
  x += "<ViewItemURL>" +
       escape("https://cgi.sandbox.ebay.com/ws/eBayISAPI.dll?ViewItem&item=" + item.itemId +
              "&ih=001&category=11862&ssPageName=WDVW&rd=1") +
       "</ViewItemURL></ListingDetails><SellingStatus><BidCount>" + std::to_string(item.bidCount) + "</BidCount>";
  const bool badPrice = faults.badPrice && index == 0;
  const std::string price = badPrice ? "N/A" : ebayAmount(item.priceCents);
  if (!(faults.missingElements && index % 3 == 2)) {
    x += "<CurrentPrice currencyID=\"" + item.currency + "\">" + price + "</CurrentPrice>";
    if (item.currency != "USD")
      x += "<ConvertedCurrentPrice currencyID=\"USD\">" + ebayAmount(item.convertedCents) +
           "</ConvertedCurrentPrice>";
  }
  x += "</SellingStatus><Site>" + std::string(item.country == "US" ? "US" : "eBayMotors") + "</Site>";
  x += "<Title>" + escape(item.title) + "</Title>";
  if (item.buyItNowCents)
    x += "<BuyItNowPrice currencyID=\"" + item.currency + "\">" + ebayAmount(*item.buyItNowCents) +
         "</BuyItNowPrice>";
  x += "<Currency>" + item.currency + "</Currency>";
  if (!breakThisOne) x += "<ListingType>" + item.listingType + "</ListingType>";
  x += "<GiftIcon>0</GiftIcon><SubTitle></SubTitle><Country>" + item.country + "</Country>";
  if (item.listingType == "StoresFixedPrice")
    x += "<Storefront><StoreCategoryID>0</StoreCategoryID><StoreCategory2ID>0</StoreCategory2ID><StoreURL>"
         "http://stores.sandbox.ebay.com/id=500047</StoreURL><StoreName>sandbox_store</StoreName></Storefront>";
  x += "<ShippingDetails><ShippingType>Flat</ShippingType></ShippingDetails>";
  if (item.hasBuyItNow()) x += "<SearchDetails><BuyItNowEnabled>true</BuyItNowEnabled></SearchDetails>";
  x += "<PictureDetails><GalleryType>None</GalleryType></PictureDetails><ListingDuration>Days_7</ListingDuration>"
       "</Item></SearchResultItem>";
  return x;
}

std::string timestampElement(SandboxTime now, const AnswerFaults& faults) {
  if (faults.missingTimestamp) return {};
  return "<Timestamp>" + (faults.badTimestamp ? std::string("20O6-O5-1OTl4:23:45.123Z") : ebayTimestamp(now)) +
         "</Timestamp>";
}

HttpReply searchResults(const ParsedRequest& request, const Catalogue& catalogue, SandboxTime now,
                        const AnswerFaults& faults) {
  const auto value = [&](const std::string& key) {
    const auto found = request.text.find(key);
    return found == request.text.end() ? std::string() : found->second;
  };
  const auto invalid = [&](const std::string& what) {
    return xmlReply(ebayErrorAnswer("GetSearchResults", now, "Invalid input.",
                                    "The request is not valid: " + what + ".", 37, "RequestError"));
  };
  CatalogueQuery query;
  query.words = value("Query");
  if (query.words.empty()) return invalid("Query is missing");
  query.inDescription = value("SearchFlags") == "SearchInDescription";
  query.itemTypeFilter = value("ItemTypeFilter");
  if (!query.itemTypeFilter.empty() && query.itemTypeFilter != "AuctionItemsOnly" &&
      query.itemTypeFilter != "FixedPricedItem" && query.itemTypeFilter != "AllItems")
    return invalid("ItemTypeFilter " + query.itemTypeFilter + " is unknown");
  query.storesOnly = value("StoresFixedPrice") == "True" || value("StoresFixedPrice") == "true";
  const bool hasFrom = request.text.count("EndTimeFrom") > 0, hasTo = request.text.count("EndTimeTo") > 0;
  if (hasFrom != hasTo) return invalid("EndTimeFrom and EndTimeTo go together");
  if (hasFrom) {
    query.endFrom = readEbayTimestamp(value("EndTimeFrom"));
    query.endTo = readEbayTimestamp(value("EndTimeTo"));
    if (!query.endFrom || !query.endTo) return invalid("an end time is not a date");
  }
  if (request.text.count("SearchLocationFilter/CountryCode"))
    query.country = value("SearchLocationFilter/CountryCode");
  if (request.text.count("Order")) query.order = value("Order");
  if (query.order != "SortByEndDate" && query.order != "SortByListingDate") return invalid("Order is unknown");
  int entries = 100;
  if (request.text.count("Pagination/EntriesPerPage")) {
    try {
      entries = std::stoi(value("Pagination/EntriesPerPage"));
    } catch (...) {
      entries = 0;
    }
    if (entries < 1 || entries > 400) return invalid("EntriesPerPage must lie between 1 and 400");
  }

  const auto found = catalogue.search(query, now);
  const std::size_t shown =
      std::min(found.size(), static_cast<std::size_t>(entries) + (faults.extraItems ? 9 : 0));
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GetSearchResultsResponse xmlns=\"" + ns +
                     "\">" + timestampElement(now, faults) + "<Ack>Success</Ack>" + version;
  if (shown > 0) {
    body += "<SearchResultItemArray>";
    for (std::size_t i = 0; i < shown; ++i) body += itemXml(*found[i], now, faults, i);
    body += "</SearchResultItemArray>";
  }
  const std::size_t pages =
      (found.size() + static_cast<std::size_t>(entries) - 1) / static_cast<std::size_t>(entries);
  body += "<ItemsPerPage>" + std::to_string(entries) + "</ItemsPerPage><PageNumber>1</PageNumber><HasMoreItems>" +
          (found.size() > static_cast<std::size_t>(entries) ? "true" : "false") +
          "</HasMoreItems><PaginationResult><TotalNumberOfPages>" + std::to_string(pages) +
          "</TotalNumberOfPages><TotalNumberOfEntries>" + std::to_string(found.size()) +
          "</TotalNumberOfEntries></PaginationResult></GetSearchResultsResponse>";
  return xmlReply(std::move(body));
}

} // namespace

std::string ebayErrorAnswer(const std::string& callName, SandboxTime now, const std::string& shortMessage,
                            const std::string& longMessage, int code, const std::string& classification) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + callName + "Response xmlns=\"" + ns + "\"><Timestamp>" +
         ebayTimestamp(now) + "</Timestamp><Ack>Failure</Ack><Errors><ShortMessage>" + escape(shortMessage) +
         "</ShortMessage><LongMessage>" + escape(longMessage) + "</LongMessage><ErrorCode>" +
         std::to_string(code) + "</ErrorCode><SeverityCode>Error</SeverityCode><ErrorClassification>" +
         classification + "</ErrorClassification></Errors>" + version + "</" + callName + "Response>";
}

HttpReply tradingApiAnswer(const HttpRequest& request, const SandboxAccount& account, const Catalogue& catalogue,
                           SandboxTime now, const AnswerFaults& faults) {
  // The gateway answers a wrong address or method itself, before any call is looked at.
  if (request.target != "/ws/api.dll") return plainReply(404, "Not Found");
  if (request.method != "POST") return plainReply(405, "Method Not Allowed");
  // eBay names the call in its answer, the root element included; a name that could not be one is answered as
  // "Unknown", so that a client's words never become the answer's markup nor a small request a large answer.
  const std::string sent = request.header("X-EBAY-API-CALL-NAME").value_or("");
  const std::string callName = plainCallName(sent) ? sent : "Unknown";
  const auto refuse = [&](const std::string& shortMessage, const std::string& longMessage, int code,
                          const char* classification = "RequestError") {
    return xmlReply(ebayErrorAnswer(callName, now, shortMessage, longMessage, code, classification));
  };
  if (callName != "GeteBayOfficialTime" && callName != "GetSearchResults")
    return refuse("Unsupported API call.",
                  "The API call \"" + callName + "\" is invalid or not supported in this release.", 2);

  // eBay routed a call by its compatibility level, call name and site, and always wanted all three. The
  // application's keys were needed only by the calls that make a user's token; a key that is sent must
  // still be the application's own, and so must the old combined certificate header when a client sends it.
  const auto number = [](const std::optional<std::string>& text) {
    return text && !text->empty() && text->size() <= 6 &&
           std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  for (const char* name : {"X-EBAY-API-COMPATIBILITY-LEVEL", "X-EBAY-API-SITEID"})
    if (!number(request.header(name)))
      return refuse("Invalid application keys.",
                    std::string("The header ") + name + " is missing or not a number.", 10007, "SystemError");
  const std::pair<const char*, std::string> keys[] = {
      {"X-EBAY-API-SESSION-CERTIFICATE", account.devId + ";" + account.appId + ";" + account.certId},
      {"X-EBAY-API-DEV-NAME", account.devId},
      {"X-EBAY-API-APP-NAME", account.appId},
      {"X-EBAY-API-CERT-NAME", account.certId},
  };
  for (const auto& [name, value] : keys)
    if (const auto sent = request.header(name); sent && *sent != value)
      return refuse("Invalid application keys.",
                    std::string("The header ") + name + " does not match the application's keys.", 10007,
                    "SystemError");
  const std::string contentType = request.header("Content-Type").value_or("");
  if (contentType.rfind("text/xml", 0) != 0)
    return refuse("Invalid content type.", "The request must be sent as text/xml.", 10008);

  const ParsedRequest parsed = parse(request.body);
  if (!parsed.wellFormed) return refuse("XML Parse error.", "XML Error Text: the request is not well-formed.", 5);
  if (parsed.root != callName + "Request" || parsed.rootNamespace != ns)
    return refuse("XML Parse error.", "The root element must be <" + callName + "Request xmlns=\"" + ns + "\">.",
                  5);
  const auto token = parsed.text.find("RequesterCredentials/eBayAuthToken");
  if (token == parsed.text.end() || token->second != account.authToken)
    return refuse("Auth token is invalid.", "Validation of the authentication token in API request failed.", 931);
  if (faults.ebayError)
    return refuse("Internal error to the application.", "General error has occurred with the application.", 10007,
                  "SystemError");

  if (callName == "GeteBayOfficialTime")
    return xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeteBayOfficialTimeResponse xmlns=\"" + ns +
                    "\">" + timestampElement(now, faults) + "<Ack>Success</Ack>" + version +
                    "</GeteBayOfficialTimeResponse>");
  return searchResults(parsed, catalogue, now, faults);
}
