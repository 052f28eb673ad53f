#pragma once
// What eBay's Trading API answered, for the two calls Trovadex makes, and how it refused what it did not
// accept.
#include <string>

#include "sandbox/catalogue.h"
#include "sandbox/httpsserver.h"

struct SandboxAccount {
  std::string devId, appId, certId, authToken;
};

// Deliberate faults of the answer itself (the faults of the connection belong to the server).
struct AnswerFaults {
  bool badTimestamp = false;     // letters where the clock should be
  bool missingTimestamp = false; // no Timestamp element at all
  bool ebayError = false;        // Ack Failure, a system error
  bool extraItems = false;       // more items than were asked for
  bool missingElements = false;  // items without start, end or listing type, or without a price
  bool badPrice = false;         // a current price that is not a number
};

HttpReply tradingApiAnswer(const HttpRequest& request, const SandboxAccount& account, const Catalogue& catalogue,
                           SandboxTime now, const AnswerFaults& faults);

// eBay's error answer for a call.
std::string ebayErrorAnswer(const std::string& callName, SandboxTime now, const std::string& shortMessage,
                            const std::string& longMessage, int code, const std::string& classification);
