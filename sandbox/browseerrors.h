#pragma once
// The errors and warnings of eBay's Browse API that the sandbox answers with, numbered and worded as eBay does:
// its contract's tables for item_summary/search, and eBay's common errors for every REST call.
#include <QJsonObject>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/httpsserver.h"

struct BrowseErrorKind {
  int errorId;
  int status; // 200: a warning inside a good answer
  const char* domain;
  const char* category;
  const char* message;     // "{name}" stands for a parameter's value
  const char* longMessage; // nullptr: the message again
};

using ErrorParameters = std::vector<std::pair<std::string, std::string>>;

const std::vector<BrowseErrorKind>& browseErrorKinds();
// One entry of "errors" or "warnings", its parameters named in "parameters" and put into the message.
QJsonObject browseErrorData(int errorId, const ErrorParameters& parameters = {});
// eBay's answer with that one error, at the status eBay gives it.
HttpReply browseError(int errorId, const ErrorParameters& parameters = {});
HttpReply jsonReply(int status, const QJsonObject& body);
// The error body of eBay's token call: {"error": ..., "error_description": ...}.
HttpReply oauthError(int status, const std::string& error, const std::string& description);
