#pragma once
// What eBay says besides its items: the errors of a refused REST call, the warnings of a search that eBay
// answered after changing it, and the OAuth error of a refused token call.
#include <string>
#include <string_view>
#include <vector>

// One entry of eBay's "errors" or "warnings" list. The texts are eBay's, cleaned of control characters so
// that a log line stays one line, and are shown as plain text only.
struct EbayMessage {
  long errorId = 0;
  std::string domain, category, message, longMessage;
  std::vector<std::string> parameters; // "name=value", of the first five only
};

// The entries of that list ("errors" or "warnings") of an answer; none when it has no such list or is no JSON.
std::vector<EbayMessage> readEbayMessages(std::string_view json, const char* list);

// The token service's refusal, {"error": "invalid_client", "error_description": "..."}; empty fields when the
// answer is not of that shape.
struct OAuthError {
  std::string error, description;
};
OAuthError readOAuthError(std::string_view json);

// "eBay error 12002: <message>; eBay error ...", for the log; empty for no messages.
std::string describeForLog(const std::vector<EbayMessage>& messages);
