#pragma once
// eBay's calls answered by the test itself, through the seam every way to eBay has for its HTTPS calls.
#include <string>

#include "core/ebay/transport.h"

// A 200 answer with that body, and that Date header when one is given.
inline TransportResult answered(const std::string& body, const std::string& date = {}) {
  TransportResult result;
  result.ok = true;
  result.status = 200;
  result.date = date;
  result.body = body;
  return result;
}

// A call that failed that way; status and body when an answer came.
inline TransportResult failed(CallFailure failure, long status = 0, const std::string& body = {}) {
  TransportResult result;
  result.failure = failure;
  result.status = status;
  result.body = body;
  result.error = "as the test says";
  return result;
}
