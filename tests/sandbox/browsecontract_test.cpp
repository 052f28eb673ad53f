// The sandbox's Browse errors and warnings are eBay's: each id it answers with stands in the table of eBay's
// contract for the status it answers with, in eBay's domain, category and words.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "core/ebay/browse/browserequest.h"
#include "sandbox/browseerrors.h"
#include "sandbox/marketplaces.h"
#include "sandbox/sandbox.h"
#include "support/fixture.h"

namespace {

struct ContractEntry {
  int status; // 200: a warning
  QString domain, category, description;
};

// The contract's tables: for each answer of item_summary/search, the errorIds it may carry.
std::map<int, ContractEntry> contractTables() {
  const QJsonObject contract =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(fixture("BrowseApi_item_summary_search_contract_v1.10.0.json")))
          .object();
  const QJsonObject responses = contract.value("paths")["/item_summary/search"]["get"]["responses"].toObject();
  std::map<int, ContractEntry> tables;
  for (const QString& status : responses.keys()) {
    const QJsonObject errors = responses.value(status)["x-response-codes"]["errors"].toObject();
    for (const QString& id : errors.keys()) {
      const QJsonObject entry = errors.value(id).toObject();
      tables[id.toInt()] = {status.toInt(), entry.value("domain").toString(), entry.value("category").toString(),
                            entry.value("description").toString()};
    }
  }
  return tables;
}

// eBay's errors common to every REST call, which no one call's contract lists.
const std::set<int> commonErrors = {1001, 1100, 2001, 3002};
// Ids eBay's reference pages have and the contract kept here does not yet.
const std::set<int> newerThanTheContract = {12516};

HttpRequest searchFor(const std::string& query, const std::string& token,
                      const std::string& marketplace = "EBAY_US") {
  return {"GET", std::string(browseSearchPath) + "?" + query, searchHeaderLines(token, marketplace), ""};
}

} // namespace

TEST(BrowseContract, EveryErrorTheSandboxKnowsStandsInEbaysTables) {
  const auto tables = contractTables();
  ASSERT_GT(tables.size(), 40u);
  ASSERT_EQ(tables.at(12002).status, 200); // a warning, not a refusal
  for (const auto& kind : browseErrorKinds()) {
    const auto entry = tables.find(kind.errorId);
    if (entry == tables.end()) {
      EXPECT_TRUE(commonErrors.count(kind.errorId) || newerThanTheContract.count(kind.errorId)) << kind.errorId;
      continue;
    }
    EXPECT_EQ(kind.status, entry->second.status) << kind.errorId;
    EXPECT_EQ(kind.domain, entry->second.domain) << kind.errorId;
    EXPECT_EQ(kind.category, entry->second.category) << kind.errorId;
    EXPECT_EQ(kind.message, entry->second.description) << kind.errorId;
  }
}

// Every way the sandbox refuses or warns, answered in-process: the ids it sends come at the status the
// contract gives them, and every error it knows is one it can send.
TEST(BrowseContract, TheSandboxAnswersEachIdAtItsStatus) {
  const auto tables = contractTables();
  Sandbox sandbox(SandboxAccount{"dev", "app", "cert", "auth"}, 300);
  const auto tokenAnswer = QJsonDocument::fromJson(QByteArray::fromStdString(
      sandbox.answer({"POST", oauthTokenPath, tokenHeaderLines("app", "cert"), tokenRequestBody()}).body));
  const std::string token = tokenAnswer.object().value("access_token").toString().toStdString();
  ASSERT_FALSE(token.empty());
  const std::string good = "q=camera&limit=5";
  const std::vector<HttpRequest> requests = {
      searchFor(good, "madeup"),
      {"GET", std::string(browseSearchPath) + "?" + good, {}, ""},
      {"POST", std::string(browseSearchPath) + "?" + good, searchHeaderLines(token, "EBAY_US"), ""},
      searchFor(good, token, "EBAY_JP"),
      searchFor("limit=5", token),
      searchFor("q=camera&limit=0", token),
      searchFor("q=camera&limit=x", token),
      searchFor("q=camera&offset=-5", token),
      searchFor("q=camera&offset=x", token),
      searchFor("q=camera&offset=10000", token),
      searchFor("q=camera&filter=buyingOptions%3A%7BSWAP%7D", token),
      searchFor("q=camera&sort=cheapest", token),
      searchFor("q=camera&filter=sellerAccountTypes%3A%7BBUSINESS%7D", token),
  };
  std::vector<HttpReply> replies;
  for (const auto& request : requests) replies.push_back(sandbox.answer(request));
  for (const Fault fault :
       {Fault::EbayError, Fault::CallLimit, Fault::AccessRefused, Fault::WordsRefused, Fault::SearchRefused,
        Fault::FilterDropped, Fault::SortDropped, Fault::SellerTypesDropped}) {
    sandbox.setFault(fault, "search");
    replies.push_back(sandbox.answer(searchFor(good, token)));
  }
  std::set<int> sent;
  for (const auto& reply : replies) {
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    const bool refused = body.contains("errors");
    EXPECT_EQ(refused, reply.status != 200) << reply.body;
    for (const auto& entry : body.value(refused ? "errors" : "warnings").toArray()) {
      const int id = entry.toObject().value("errorId").toInt();
      sent.insert(id);
      const auto table = tables.find(id);
      if (table == tables.end())
        EXPECT_TRUE(commonErrors.count(id) || newerThanTheContract.count(id)) << id;
      else
        EXPECT_EQ(reply.status, table->second.status) << id;
    }
  }
  std::set<int> known;
  for (const auto& kind : browseErrorKinds()) known.insert(kind.errorId);
  EXPECT_EQ(sent, known);
}

// The program refuses at start a marketplace the sandbox would refuse, and takes every one it serves.
TEST(BrowseContract, TheProgramAndTheSandboxKnowTheSameMarketplacesForTheSearch) {
  const std::vector<std::string>& program = searchMarketplaces();
  const std::vector<std::string>& sandbox = servedMarketplaces();
  EXPECT_EQ(std::set<std::string>(program.begin(), program.end()),
            std::set<std::string>(sandbox.begin(), sandbox.end()));
}
