/*
 * Checks both halves of asking eBay for its clock: the exact request built around a token, and the
 * time read from an answer's Timestamp. Times are compared as date values made by at(), which have
 * whole seconds, so the answer's milliseconds must be dropped.
 */
#include "core/ebay/trading/officialtime.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/fixture.h"

namespace {
double at(int y, int mo, int d, int h, int mi, int s) { return encodeDateTime({y, mo, d, h, mi, s, 0}).value(); }
} // namespace

TEST(OfficialTime, RequestCarriesTheToken) {
  EXPECT_EQ(officialTimeRequest("AgAAAA**abc+/=="),
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?><GeteBayOfficialTimeRequest "
            "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials><eBayAuthToken>AgAAAA**abc+/=="
            "</eBayAuthToken></RequesterCredentials><ErrorLanguage>en_US</ErrorLanguage><Version>451</Version>"
            "</GeteBayOfficialTimeRequest>");
}

TEST(OfficialTime, ReadsEbaysAnswers) {
  EXPECT_EQ(readOfficialTime("<Timestamp>2006-05-10T14:23:45.123Z</Timestamp>", 0), at(2006, 5, 10, 14, 23, 45));
  EXPECT_EQ(readOfficialTime(fixture("GeteBayOfficialTimeResponse_v467_success_2006-07-05.xml"), 0),
            at(2006, 7, 5, 14, 23, 3));
  // A warning still carries the clock.
  EXPECT_EQ(readOfficialTime(fixture("GeteBayOfficialTimeResponse_v467_warning_21927.xml"), 0),
            at(2006, 7, 5, 14, 23, 3));
  // The reading goes by the Timestamp, not by whether the call succeeded, so an error answer gives
  // a time too.
  EXPECT_EQ(readOfficialTime(fixture("UnsupportedCall_ErrorCode2_v543_2011-06-10.xml"), 0),
            at(2011, 6, 10, 22, 6, 56));
  // The second argument is a number of hours taken off eBay's time: 14:23:45 less 3 is 11:23:45.
  EXPECT_EQ(readOfficialTime("<Timestamp>2006-05-10T14:23:45.123Z</Timestamp>", 3), at(2006, 5, 10, 11, 23, 45));
}

TEST(OfficialTime, NoReadableTimestampIsNoTime) {
  // Among these are an element never closed, a closing tag ahead of the opening one, a date
  // without a time and a letter O in place of a zero.
  const char* answers[] = {"",
                           "<Ack>Failure</Ack>",
                           "<Timestamp>2006-05-10T14:23:45.123Z",
                           "</Timestamp><Timestamp>2006-05-10T14:23:45.123Z",
                           "<Timestamp>2006-05-10</Timestamp>",
                           "<Timestamp>20O6-05-10T14:23:45.123Z</Timestamp>",
                           "\x1f\x8b garbage"};
  for (const char* answer : answers) EXPECT_FALSE(readOfficialTime(answer, 0)) << answer;
}
