// The sandbox answers and refuses as eBay's Trading API did.
#include "sandbox/sandbox.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <regex>

#include "support/sandboxfixture.h"

using namespace std::chrono_literals;

namespace {

// Returns the text between the first plain opening tag of that name and the first matching closing
// tag. In "<Ack>Success</Ack>" the tags stand at 0 and 12, so the text starts at 0 + 3 + 2 = 5 and
// is 12 - 0 - 3 - 2 = 7 characters long. An opening tag with attributes is not found. "(none)"
// tells a missing element from an empty one, which gives "".
std::string element(const std::string& xml, const std::string& name) {
  const auto open = xml.find("<" + name + ">");
  const auto close = xml.find("</" + name + ">");
  if (open == std::string::npos || close == std::string::npos) return "(none)";
  return xml.substr(open + name.size() + 2, close - open - name.size() - 2);
}

// The callers pass the tag with its brackets, so "<Item>" does not also count "<ItemsPerPage>".
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The reader's atEnd() also turns true at the first error, so the loop stops on broken XML too,
// and hasError() then tells the two endings apart. An empty text counts as not well formed, as it
// has no root element.
bool wellFormed(const std::string& xml) {
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  while (!reader.atEnd()) reader.readNext();
  return !reader.hasError();
}

// The token, words and filters go into the XML as they are, without escaping, so callers pass
// ready markup. The filters become siblings of Query directly under the request's root.
std::string searchBody(const std::string& token, const std::string& filters, const std::string& words = "camera") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GetSearchResultsRequest "
         "xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
         "<RequesterCredentials><eBayAuthToken>" +
         token + "</eBayAuthToken></RequesterCredentials><Query>" + words + "</Query>" + filters +
         "</GetSearchResultsRequest>";
}

} // namespace

TEST(Sandbox, OfficialTimeFromItsClock) {
  LoopbackSandbox loopback;
  // The clock is fixed with 123 milliseconds so that the whole Timestamp can be compared exactly,
  // its three fraction digits included.
  loopback.sandbox->setClock(std::chrono::sys_days{std::chrono::year{2006} / 5 / 10} + 14h + 23min + 45s + 123ms);
  const TransportResult result = loopback.officialTime();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(element(result.body, "Timestamp"), "2006-05-10T14:23:45.123Z");
  EXPECT_EQ(element(result.body, "Ack"), "Success");
  EXPECT_NE(result.body.find("<GeteBayOfficialTimeResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">"),
            std::string::npos);
  EXPECT_TRUE(wellFormed(result.body));
}

TEST(Sandbox, RefusesWhatEbayRefused) {
  LoopbackSandbox loopback;
  // A body with the right token, so that the cases using it differ from a good call only in their
  // call name or their keys.
  const std::string goodBody = officialTimeRequest(loopback.account.authToken);
  struct Case {
    std::string name, callName, body;
    TradingAccount account;
    const char* code;
  };
  // Only the application's id is changed in this copy; the rest of the account stays good, so the
  // refusal can come from nothing else.
  TradingAccount wrongKeys = loopback.trading();
  wrongKeys.appId = "SOMEBODYELSE";
  const Case cases[] = {
      {"wrong token", "GeteBayOfficialTime", officialTimeRequest("not-the-token"), loopback.trading(), "931"},
      {"unknown call", "BadCallSSS", goodBody, loopback.trading(), "2"},
      {"not XML", "GeteBayOfficialTime", "<GeteBayOfficialTimeRequest><unclosed>", loopback.trading(), "5"},
      {"wrong root", "GetSearchResults", goodBody, loopback.trading(), "5"},
      {"wrong keys", "GeteBayOfficialTime", goodBody, wrongKeys, "10007"},
  };
  for (const auto& c : cases) {
    const TransportResult result = postTradingCall(c.account, c.callName, c.body, LoopbackSandbox::quick());
    // A refusal is still a successful exchange for the transport: ok stays true, and the failure
    // is told in the XML by Ack and ErrorCode.
    ASSERT_TRUE(result.ok) << c.name;
    EXPECT_EQ(element(result.body, "Ack"), "Failure") << c.name;
    EXPECT_EQ(element(result.body, "ErrorCode"), c.code) << c.name;
    EXPECT_EQ(element(result.body, "SeverityCode"), "Error") << c.name;
    EXPECT_NE(element(result.body, "ShortMessage"), "(none)") << c.name;
    EXPECT_NE(element(result.body, "LongMessage"), "(none)") << c.name;
    EXPECT_NE(element(result.body, "ErrorClassification"), "(none)") << c.name;
    EXPECT_TRUE(wellFormed(result.body)) << c.name;
  }
  EXPECT_EQ(element(loopback.call("GeteBayOfficialTime", officialTimeRequest("x")).body, "ShortMessage"),
            "Auth token is invalid.");
}

// eBay names an unknown call in its answer. A name that is not a plain one, or is a long one, is answered as
// "Unknown": a client's name never becomes the answer's markup, nor makes a small request a large answer.
TEST(Sandbox, AnUnknownCallIsAnsweredAsUnknown) {
  // This sandbox is asked directly through answer(), with no connection between, so the call name
  // reaches it exactly as written here, however odd or long.
  Sandbox sandbox(testAccount(), 10);
  const auto answer = [&](const std::string& callName) {
    HttpRequest request;
    request.method = "POST";
    request.target = "/ws/api.dll";
    request.headerLines = {"X-EBAY-API-CALL-NAME: " + callName, "Content-Type: text/xml"};
    // The token is good, so the call name is the only thing to refuse.
    request.body = officialTimeRequest(testAccount().authToken);
    return sandbox.answer(request).body;
  };
  const std::string named = answer("BadCallSSS");
  EXPECT_NE(named.find("<BadCallSSSResponse xmlns="), std::string::npos) << named;
  EXPECT_NE(element(named, "LongMessage").find("BadCallSSS"), std::string::npos) << named;
  // In turn: a name that would close the tag and add a false Ack, one with a space, one of letters
  // only but 60000 long, one that is long and all markup, and an empty one.
  for (const std::string& name : {std::string("x><Ack>Success</Ack><y"), std::string("Get Search"),
                                  std::string(60000, 'A'), std::string(60000, '<'), std::string()}) {
    const std::string body = answer(name);
    // Keeps a failure message readable where the name is 60000 characters long.
    const std::string shown = name.substr(0, 30);
    EXPECT_TRUE(wellFormed(body)) << shown;
    // element() takes the first Ack it finds, so if the first name were copied into the root's tag
    // this would read "Success".
    EXPECT_EQ(element(body, "Ack"), "Failure") << shown;
    EXPECT_EQ(element(body, "ErrorCode"), "2") << shown;
    EXPECT_NE(body.find("<UnknownResponse xmlns="), std::string::npos) << shown;
    // An answer that repeated one of the 60000-character names even once would be far over this
    // bound.
    EXPECT_LT(body.size(), 1000u) << shown;
  }
}

TEST(Sandbox, SearchAppliesTheRequestToItsCatalogue) {
  LoopbackSandbox loopback;
  const std::string token = loopback.account.authToken;
  // A page large enough to hold the whole result of each filter below; the comparison with
  // TotalNumberOfEntries relies on that.
  const std::string paging = "<Pagination><EntriesPerPage>400</EntriesPerPage></Pagination>";
  // Each filter is paired with the rule its items must meet, given the item's ListingType and
  // whether it has a Buy It Now price. FixedPricedItem therefore lets an auction ("Chinese")
  // through if it can also be bought at once.
  const std::pair<std::string, std::function<bool(const std::string& type, bool buyItNow)>> filters[] = {
      {"<ItemTypeFilter>AuctionItemsOnly</ItemTypeFilter>", [](auto& type, bool) { return type == "Chinese"; }},
      {"<ItemTypeFilter>FixedPricedItem</ItemTypeFilter>",
       [](auto& type, bool buyItNow) { return type != "Chinese" || buyItNow; }},
      {"<StoresFixedPrice>True</StoresFixedPrice>", [](auto& type, bool) { return type == "StoresFixedPrice"; }},
  };
  for (const auto& [filter, allowed] : filters) {
    const TransportResult result = loopback.call("GetSearchResults", searchBody(token, paging + filter));
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(wellFormed(result.body));
    const int items = count(result.body, "<Item>");
    // Without this an empty result would pass, as the loop over the items would check nothing.
    EXPECT_GT(items, 0) << filter;
    EXPECT_EQ(std::to_string(items), element(result.body, "TotalNumberOfEntries"));
    std::string rest = result.body;
    for (auto at = rest.find("<Item>"); at != std::string::npos; at = rest.find("<Item>", at + 1)) {
      // Cuts out one item up to its closing tag, so that element() reads this item's values and
      // not those of the first item in the answer.
      const std::string item = rest.substr(at, rest.find("</Item>", at) - at);
      // The price tag is searched without its closing bracket, so it is found with attributes too.
      EXPECT_TRUE(allowed(element(item, "ListingType"), item.find("<BuyItNowPrice") != std::string::npos)) << item;
      EXPECT_NE(element(item, "Title"), "(none)");
      EXPECT_NE(item.find("camera"), std::string::npos);
    }
  }
}

TEST(Sandbox, OnePageInTheOrderAsked) {
  LoopbackSandbox loopback;
  const std::string token = loopback.account.authToken;
  const auto answer = [&](const std::string& filters) {
    return loopback.call("GetSearchResults", searchBody(token, filters)).body;
  };
  const std::string byEnd =
      answer("<Pagination><EntriesPerPage>5</EntriesPerPage></Pagination><Order>SortByEndDate</Order>");
  EXPECT_EQ(count(byEnd, "<Item>"), 5);
  EXPECT_EQ(element(byEnd, "ItemsPerPage"), "5");
  EXPECT_EQ(element(byEnd, "HasMoreItems"), "true");
  std::vector<std::string> ends;
  const std::regex endTime("<EndTime>([^<]*)</EndTime>");
  for (std::sregex_iterator it(byEnd.begin(), byEnd.end(), endTime), last; it != last; ++it)
    ends.push_back((*it)[1]);
  // The times are compared as text. That gives their order in time because they have a fixed width
  // and run from year to millisecond.
  EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));

  // The values just outside 1 to 400, and one that is no number. The filter test above shows that
  // 400 itself is taken.
  for (const char* bad : {"0", "401", "many"}) {
    const std::string refused =
        answer(std::string("<Pagination><EntriesPerPage>") + bad + "</EntriesPerPage></Pagination>");
    EXPECT_EQ(element(refused, "Ack"), "Failure") << bad;
  }
  // Here EndTimeFrom stands alone; the request below, which gives both ends of the window, is
  // accepted.
  EXPECT_EQ(element(answer("<EndTimeFrom>2030-01-01T00:00:00.000Z</EndTimeFrom>"), "Ack"), "Failure");
  // An end-time window in the past finds nothing.
  const std::string none =
      answer("<EndTimeFrom>2001-01-01T00:00:00.000Z</EndTimeFrom><EndTimeTo>2001-01-02T00:00:00.000Z</EndTimeTo>");
  // Finding nothing is a success with a total of 0, not a failure.
  EXPECT_EQ(element(none, "Ack"), "Success");
  EXPECT_EQ(count(none, "<Item>"), 0);
  EXPECT_EQ(element(none, "TotalNumberOfEntries"), "0");
}

// The faults are set one after another on the same sandbox, so the order of the steps matters:
// each answer is asked for right after the fault it should show.
TEST(Sandbox, AnswerFaults) {
  LoopbackSandbox loopback;
  const std::string body =
      searchBody(loopback.account.authToken, "<Pagination><EntriesPerPage>6</EntriesPerPage></Pagination>");
  loopback.sandbox->setFault(Fault::ExtraItems, "GetSearchResults");
  // The request asks for 6 entries a page, so a seventh item can only come from the fault.
  EXPECT_GT(count(loopback.call("GetSearchResults", body).body, "<Item>"), 6);
  loopback.sandbox->setFault(Fault::BadPrice);
  // The search starts at the bracket that ends the opening tag, so the attributes of CurrentPrice
  // do not matter.
  EXPECT_NE(loopback.call("GetSearchResults", body).body.find(">N/A</CurrentPrice>"), std::string::npos);
  loopback.sandbox->setFault(Fault::MissingElements);
  const std::string missing = loopback.call("GetSearchResults", body).body;
  // Fewer start times than items means that at least one item lacks its StartTime.
  EXPECT_LT(count(missing, "<StartTime>"), count(missing, "<Item>"));
  // A fault for one call leaves the other alone.
  loopback.sandbox->setFault(Fault::BadTimestamp, "GeteBayOfficialTime");
  // A good timestamp has no letters but T and Z, so a capital O marks a spoiled one. A missing
  // Timestamp would not pass here, as "(none)" has no capital O.
  EXPECT_NE(element(loopback.officialTime().body, "Timestamp").find("O"), std::string::npos);
  EXPECT_EQ(element(loopback.call("GetSearchResults", body).body, "Timestamp").find("O"), std::string::npos);
  loopback.sandbox->setFault(Fault::MissingTimestamp);
  EXPECT_EQ(element(loopback.officialTime().body, "Timestamp"), "(none)");
  loopback.sandbox->setFault(Fault::EbayError);
  EXPECT_EQ(element(loopback.officialTime().body, "Ack"), "Failure");
}

TEST(Sandbox, CatalogueIsTheSameEveryTimeAndVaried) {
  // Two separate runs, compared title by title below: a generator that drew differently each time
  // would fail.
  const Catalogue a = Catalogue::generate(), b = Catalogue::generate();
  ASSERT_EQ(a.items().size(), 3000u);
  int stores = 0, foreign = 0, escaped = 0, endingSoon = 0, oldListings = 0;
  for (std::size_t i = 0; i < a.items().size(); ++i) {
    const CatalogueItem& item = a.items()[i];
    EXPECT_EQ(item.title, b.items()[i].title);
    // The comparisons are added as 0 or 1, so an item may count in several of these groups.
    stores += item.listingType == "StoresFixedPrice";
    foreign += item.currency != "USD";
    // These are the characters that XML has to escape, so such titles put the escaping of the
    // search answers to work.
    escaped += item.title.find_first_of("&<>\"'") != std::string::npos;
    endingSoon += item.endsIn < 10min;
    oldListings += item.startedAgo > std::chrono::hours(24 * 30);
  }
  EXPECT_GT(stores, 100);
  EXPECT_GT(foreign, 100);
  EXPECT_GT(escaped, 100);
  EXPECT_GT(endingSoon, 10);
  EXPECT_GT(oldListings, 10);
}

TEST(Sandbox, TakesAStandardClientsCallAsEbayDid) {
  LoopbackSandbox loopback;
  // What a widely used client sends: today's compatibility level, the keys in their own headers, no combined
  // certificate.
  const std::vector<std::string> standard = {"X-EBAY-API-COMPATIBILITY-LEVEL:967",
                                             "X-EBAY-API-DEV-NAME:" + loopback.account.devId,
                                             "X-EBAY-API-APP-NAME:" + loopback.account.appId,
                                             "X-EBAY-API-CERT-NAME:" + loopback.account.certId,
                                             "X-EBAY-API-CALL-NAME:GeteBayOfficialTime",
                                             "X-EBAY-API-SITEID:3",
                                             "Content-Type:text/xml"};
  // Builds the request by hand instead of through postTradingCall, so that the test decides on
  // each header line sent.
  const auto send = [&](std::vector<std::string> headerLines) {
    HttpsRequest request;
    request.url = loopback.sandbox->endpoint();
    request.headerLines = std::move(headerLines);
    request.body = officialTimeRequest(loopback.account.authToken);
    request.caCertificates = loopback.caCertificates;
    const TransportResult result = httpsCall(request, LoopbackSandbox::quick());
    EXPECT_TRUE(result.ok) << result.error;
    return result.body;
  };
  EXPECT_EQ(element(send(standard), "Ack"), "Success");
  // The keys are needed only to make a user's token: a call with the token alone is taken too.
  EXPECT_EQ(element(send({standard[0], standard[4], standard[5], standard[6]}), "Ack"), "Success");

  // rfind with position 0 matches only at the start of a line, so this drops the lines that begin
  // with the prefix and keeps the others in order.
  const auto without = [&](const std::string& prefix) {
    std::vector<std::string> lines;
    for (const auto& line : standard)
      if (line.rfind(prefix, 0) != 0) lines.push_back(line);
    return lines;
  };
  // The new line goes to the end. Where no line has the prefix, as with X-EBAY-API-SESSION,
  // nothing is dropped and the line is simply added to the seven.
  const auto replaced = [&](const std::string& prefix, const std::string& line) {
    auto lines = without(prefix);
    lines.push_back(line);
    return lines;
  };
  const std::pair<const char*, std::vector<std::string>> refused[] = {
      {"no compatibility level", without("X-EBAY-API-COMPATIBILITY-LEVEL")},
      {"no site", without("X-EBAY-API-SITEID")},
      {"a site that is no number", replaced("X-EBAY-API-SITEID", "X-EBAY-API-SITEID:US")},
      {"another application's id", replaced("X-EBAY-API-APP-NAME", "X-EBAY-API-APP-NAME:SOMEBODYELSE")},
      {"another developer", replaced("X-EBAY-API-DEV-NAME", "X-EBAY-API-DEV-NAME:SOMEBODYELSE")},
      {"a wrong combined certificate", replaced("X-EBAY-API-SESSION", "X-EBAY-API-SESSION-CERTIFICATE:a;b;c")},
  };
  for (const auto& [name, lines] : refused) {
    const std::string body = send(lines);
    EXPECT_EQ(element(body, "Ack"), "Failure") << name;
    // Missing, unreadable and wrong headers all share this one code.
    EXPECT_EQ(element(body, "ErrorCode"), "10007") << name;
  }
}

TEST(Sandbox, TimestampsAreReadAndWrittenAsEbayDoes) {
  // A plain date, a leap day and the last second of a year, each of which must come back unchanged
  // after reading and writing.
  for (const char* text : {"2006-05-10T14:23:45.000Z", "2024-02-29T00:00:00.000Z", "1999-12-31T23:59:59.000Z"}) {
    const auto read = readEbayTimestamp(text);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(ebayTimestamp(*read), text);
  }
  // The fraction may be left out when reading, but is written with three digits: 7 ms becomes
  // ".007".
  EXPECT_EQ(ebayTimestamp(*readEbayTimestamp("2006-05-10T14:23:45Z") + 7ms), "2006-05-10T14:23:45.007Z");
  // In turn: 29 February in a year that is no leap year, month 13, a space in place of the T with
  // no Z, hour 24, a word, and an empty text.
  for (const char* notADate : {"2023-02-29T00:00:00.000Z", "2006-13-01T00:00:00.000Z", "2006-05-10 14:23:45",
                               "2006-05-10T24:00:00.000Z", "yesterday", ""})
    EXPECT_FALSE(readEbayTimestamp(notADate)) << notADate;
}
