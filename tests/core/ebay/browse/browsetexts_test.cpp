// The user's words for each of eBay's answers, and eBay's own words read from its answers as the contract
// shapes them.
#include "core/ebay/browse/browsetexts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/ebay/browse/ebaymessages.h"

TEST(BrowseTexts, AWidenedSearchSaysWhatEbayDropped) {
  const auto warning = [](long id, std::string message = {}) {
    EbayMessage m;
    m.errorId = id;
    m.message = std::move(message);
    return m;
  };
  EXPECT_EQ(widenedSearchText({}), "");
  EXPECT_EQ(widenedSearchText({warning(12002), warning(12002)}),
            "eBay widened the search: a filter value it does not take was dropped");
  EXPECT_EQ(widenedSearchText({warning(12008), warning(12014)}),
            "eBay widened the search: the order it does not take was dropped; this marketplace does not tell "
            "business sellers apart");
  EXPECT_EQ(widenedSearchText({warning(12012)}),
            "eBay widened the search: the price range it does not take was dropped");
  EXPECT_EQ(widenedSearchText({warning(12015, "The postal code was ignored.")}),
            "eBay widened the search: The postal code was ignored.");
}

TEST(EbayMessages, ErrorsAndWarningsAreReadAsEbayShapesThem) {
  const std::string answer = R"({"warnings":[{"errorId":12002,"domain":"API_BROWSE","category":"REQUEST",
      "message":"The buyingOptions value is invalid.\r\nX-Forged: 1","longMessage":"long\ttext",
      "parameters":[{"name":"filterName","value":"buyingOptions"}]}],
      "errors":[{"errorId":12516,"message":""}, 7],"itemSummaries":[]})";
  const auto warnings = readEbayMessages(answer, "warnings");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].errorId, 12002);
  EXPECT_EQ(warnings[0].domain, "API_BROWSE");
  EXPECT_EQ(warnings[0].category, "REQUEST");
  // A log line stays one line.
  EXPECT_EQ(warnings[0].message, "The buyingOptions value is invalid. X-Forged: 1");
  EXPECT_EQ(warnings[0].longMessage, "long text");
  EXPECT_EQ(warnings[0].parameters, std::vector<std::string>{"filterName=buyingOptions"});
  const auto errors = readEbayMessages(answer, "errors");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].errorId, 12516);
  EXPECT_EQ(describeForLog(warnings),
            "eBay error 12002: The buyingOptions value is invalid. X-Forged: 1 [filterName=buyingOptions]");
  for (const char* odd : {"", "not json", "[]", R"({"errors":{}})", R"({"errors":"x"})"})
    EXPECT_TRUE(readEbayMessages(odd, "errors").empty()) << odd;
  const std::string endless(5000, 'x');
  EXPECT_LT(
      readEbayMessages(R"({"errors":[{"errorId":1,"message":")" + endless + "\"}]}", "errors")[0].message.size(),
      400u);
  // Only the first few entries of any list are read.
  std::string flood = R"({"warnings":[)";
  for (int i = 0; i < 1000; ++i) flood += R"({"errorId":12002},)";
  flood += R"({"errorId":1}]})";
  const auto read = readEbayMessages(flood, "warnings");
  EXPECT_EQ(read.size(), 20u);
  EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](const EbayMessage& m) { return m.errorId == 12002; }));
  // And only the first few parameters of any entry.
  std::string parameters;
  for (int i = 0; i < 13300; ++i)
    parameters += std::string(i ? "," : "") + R"({"name":"p)" + std::to_string(i) + R"(","value":"v"})";
  const auto many =
      readEbayMessages(R"({"warnings":[{"errorId":12002,"parameters":[)" + parameters + "]}]}", "warnings");
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0].parameters, (std::vector<std::string>{"p0=v", "p1=v", "p2=v", "p3=v", "p4=v"}));
  EXPECT_TRUE(readEbayMessages(R"({"warnings":[{"errorId":1}],)", "warnings").empty()) << "a broken answer";

  const OAuthError refused = readOAuthError(R"({"error":"invalid_scope","error_description":"bad scope"})");
  EXPECT_EQ(refused.error, "invalid_scope");
  EXPECT_EQ(refused.description, "bad scope");
  EXPECT_EQ(readOAuthError("<html>").error, "");
}
