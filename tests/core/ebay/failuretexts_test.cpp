// The user's words for each way an eBay call fails.
#include "core/ebay/failuretexts.h"

#include <gtest/gtest.h>

// A row becomes an EbayOutcome, goes through failureText and is compared whole, so even a changed
// comma in the user's words fails here.
TEST(FailureTexts, EachFailureKindHasItsWords) {
  struct Case {
    EbayFailure failure;
    // Decides how a text ends: Other closes with "please try again" when false and "click here to
    // try again" when true. AccessRefused gains its "click here" only when true, while CallLimit
    // reads the same both ways.
    bool forClock;
    // Of the two rows that carry one, Refused quotes it after "eBay refused the search: ", while
    // WordsRefused leaves it out and uses words of its own.
    std::string refusal;
    const char* text;
  };
  const Case cases[] = {
      {EbayFailure::Other, false, "", "Could not connect to eBay, please try again"},
      {EbayFailure::Other, true, "", "Could not connect to eBay, click here to try again"},
      {EbayFailure::KeysRefused, true, "",
       "eBay did not accept the application keys (see 'Your eBay keys' in the README), click here to try again"},
      {EbayFailure::CallLimit, true, "", "eBay's call limit is reached, please try again later"},
      {EbayFailure::CallLimit, false, "", "eBay's call limit is reached, please try again later"},
      {EbayFailure::TokensSpent, true, "",
       "eBay's daily budget of 1,000 application tokens is spent: searches wait for eBay's next day (midnight "
       "Pacific time)"},
      {EbayFailure::RequestFault, true, "",
       "eBay found Trovadex's token request faulty (a fault of Trovadex, not of your keys), click here to try "
       "again"},
      {EbayFailure::AccessRefused, false, "",
       "eBay refused these application keys access to its search (see 'Your eBay keys' in the README)"},
      {EbayFailure::AccessRefused, true, "",
       "eBay refused these application keys access to its search (see 'Your eBay keys' in the README), click "
       "here to try again"},
      {EbayFailure::WordsRefused, false, "The keyword is too short.",
       "eBay will not search for these words, please change them"},
      {EbayFailure::Refused, false, "The 'limit' value should be between 1 and 200 (inclusive).",
       "eBay refused the search: The 'limit' value should be between 1 and 200 (inclusive)."},
      {EbayFailure::WordsTooLong, false, "",
       "eBay takes at most 100 characters of search words, please shorten them"},
      {EbayFailure::WordsWithStar, false, "", "eBay does not take * in search words, please remove it"},
      {EbayFailure::WordTooShort, false, "",
       "eBay needs more than one character to search descriptions, please lengthen the search words"},
      {EbayFailure::TokenRefused, true, "", "eBay refused the token request: HTTP status 404"},
      {EbayFailure::ConditionUnavailable, false, "",
       "Condition cannot be used with the Trading API (its answers do not tell an item's condition), please set "
       "it to any"},
  };
  for (const Case& c : cases) {
    EbayOutcome outcome;
    outcome.failure = c.failure;
    outcome.refusal = c.refusal;
    // Set for every row, though only the TokenRefused text shows it, as "HTTP status 404". A text
    // of another kind that began to print the status would fail.
    outcome.status = 404;
    // Rows of one kind print the same number, so the two texts in the message tell which of them
    // failed.
    EXPECT_EQ(failureText(outcome, c.forClock), c.text) << static_cast<int>(c.failure);
  }
}
