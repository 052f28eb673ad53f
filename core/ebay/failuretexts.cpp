#include "core/ebay/failuretexts.h"

#include "core/ebay/browse/browserequest.h"
#include "core/ebay/calltally.h"

namespace {
const std::string clickToRetry = ", click here to try again";
// Where eBay refuses keys for a reason the program cannot tell (a mistyped key, a keyset eBay has not enabled
// yet), the README's section on the keys says what eBay asks of them.
const std::string seeTheKeys = " (see 'Your eBay keys' in the README)";
} // namespace

std::string failureText(const EbayOutcome& outcome, bool forClock) {
  const std::string retry = forClock ? clickToRetry : ", please try again";
  switch (outcome.failure) {
  case EbayFailure::KeysRefused:
    return "eBay did not accept the application keys" + seeTheKeys + clickToRetry;
  case EbayFailure::RequestFault:
    return "eBay found Trovadex's token request faulty (a fault of Trovadex, not of your keys)" + clickToRetry;
  case EbayFailure::CallLimit:
    return "eBay's call limit is reached, please try again later";
  case EbayFailure::AccessRefused:
    return "eBay refused these application keys access to its search" + seeTheKeys +
           (forClock ? clickToRetry : std::string());
  case EbayFailure::WordsRefused:
    return "eBay will not search for these words, please change them";
  case EbayFailure::WordsTooLong:
    return "eBay takes at most " + std::to_string(browseMaxWords) +
           " characters of search words, please shorten them";
  case EbayFailure::WordsWithStar:
    return "eBay does not take * in search words, please remove it";
  case EbayFailure::WordTooShort:
    return "eBay needs more than one character to search descriptions, please lengthen the search words";
  case EbayFailure::ConditionUnavailable:
    return "Condition cannot be used with the Trading API (its answers do not tell an item's condition), please "
           "set it to any";
  case EbayFailure::TokenRefused:
  case EbayFailure::Refused:
    return "eBay refused the " +
           std::string(outcome.failure == EbayFailure::TokenRefused ? "token request" : "search") + ": " +
           (outcome.refusal.empty() ? "HTTP status " + std::to_string(outcome.status) : outcome.refusal);
  case EbayFailure::TokensSpent:
    return tokensSpentText();
  case EbayFailure::None:
  case EbayFailure::Cancelled:
  case EbayFailure::Other:
    break;
  }
  return "Could not connect to eBay" + retry;
}
