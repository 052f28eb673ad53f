// Only eBay's own pages are opened: the address is read as a browser would read it, and anything else is refused.
#include "core/ebay/ebaypages.h"

#include <gtest/gtest.h>

namespace {
const std::vector<std::string> noSandbox;
const std::vector<std::string> sandbox = {"127.0.0.1:8443"};
} // namespace

TEST(EbayPages, OnlyHttpsOnEbaysOwnSites) {
  const std::pair<const char*, bool> cases[] = {
      {"https://www.ebay.com/itm/334691749565?hash=item4ded2ecebd:g:XTEAAOSwAPBgrTPy&amdata=enc%3AAQ", true},
      {"https://ebay.com/itm/1", true},
      {"https://www.ebay.co.uk/itm/1", true},
      {"https://befr.ebay.be/itm/1", true},
      {"https://cafr.ebay.ca/itm/1", true},
      {"https://www.ebay.com.au/itm/1", true},
      {"https://www.ebay.com.sg/itm/1", true},
      {"https://www.sandbox.ebay.com/itm/110011443876", true},
      {"https://rover.ebay.com/rover/1/711-53200-19255-0/1?campid=5338&loc=https%3A%2F%2Fwww.ebay.com%2Fitm%2F1",
       true},
      {"HTTPS://WWW.EBAY.DE/itm/1", true}, // a host in capitals is the same host
      {"https://www.ebay.com:443/itm/1", true},
      {"https://www.ebay.com?item=1", true},
      // Another host under eBay's name.
      {"https://www.ebay.com@evil.example/itm/1", false}, // the host is evil.example
      {"https://@www.ebay.com/itm/1", false},
      {"https://user:pass@www.ebay.com/itm/1", false},
      {"https://www.ebay.com.evil.example/itm/1", false},
      {"https://evilebay.com/itm/1", false},
      {"https://ebay.com-offers.example/itm/1", false},
      {"https://www.ebay.com\\@evil.example/", false}, // a browser reads the backslash as a slash
      {"https://www.ebay.com\\.evil.example/", false},
      {"https://www.%65bay.com/itm/1", false},      // percent-encoded
      {"https://www.xn--eby-7cd.com/itm/1", false}, // "ebаy" with a Cyrillic a
      {"https://www.eb\xD0\xB0y.com/itm/1", false},
      {"https://www.\xEF\xBD\x85\x62\x61y.com/itm/1", false}, // a full-width e
      {"https://www.ebay.com./itm/1", false},                 // a trailing dot
      {"https://www.ebay.com:8443/itm/1", false},
      {"https://www.ebay.com:/itm/1", false},
      {"https://127.0.0.1:8443/itm/1", false}, // no sandbox configured
      {"https://www.ebay.com /itm/1", false},
      {"https://www.ebay.com/itm/1\nLocation: x", false},
      // Not https.
      {"http://www.ebay.com/itm/1", false},
      {"http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=110011443876&rd=1", false},
      {"https:www.ebay.com/itm/1", false},
      {"https:/www.ebay.com/itm/1", false},
      {"https:///www.ebay.com/itm/1", false},
      {"ftp://www.ebay.com/x", false},
      {"file:///etc/passwd", false},
      {"/home/user/run.sh", false},
      {"javascript:alert(1)", false},
      {"smb://host/share", false},
      {"ms-settings:", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& [address, page] : cases) EXPECT_EQ(isEbayPage(address, noSandbox), page) << address;
}

// With the sandbox configured its own site counts too, at its port alone.
TEST(EbayPages, TheSandboxsSiteWhenItIsConfigured) {
  EXPECT_EQ(sandboxSites({"https://127.0.0.1:8443/buy/browse/v1/item_summary/search",
                          "https://api.ebay.com/identity/v1/oauth2/token", "https://[::1]:9000/ws/api.dll",
                          "https://LOCALHOST:7000/x"}),
            (std::vector<std::string>{"127.0.0.1:8443", "[::1]:9000", "localhost:7000"}));
  EXPECT_TRUE(sandboxSites({"https://api.ebay.com/ws/api.dll", "https://127.0.0.1.evil.example/x"}).empty());
  const std::pair<const char*, bool> cases[] = {
      {"https://127.0.0.1:8443/itm/1", true},  {"https://www.ebay.com/itm/1", true},
      {"https://127.0.0.1:8444/itm/1", false}, {"https://127.0.0.1/itm/1", false},
      {"http://127.0.0.1:8443/itm/1", false},  {"https://x@127.0.0.1:8443/itm/1", false},
  };
  for (const auto& [address, page] : cases) EXPECT_EQ(isEbayPage(address, sandbox), page) << address;
}

// What opening an item does: an item without an address opens nothing quietly; the address opened, the prefix's
// included, is checked; a refusal says why, with the address written out.
TEST(EbayPages, AnItemOpensOnlyOnEbay) {
  const std::string item = "https://www.ebay.com/itm/1";
  const std::string rover = "https://rover.ebay.com/rover/1/711-53200-19255-0/1?campid=5338&loc=";
  EXPECT_EQ(itemOpening("", item, noSandbox).address, item);
  EXPECT_EQ(itemOpening(rover, item, noSandbox).address, rover + "https%3A%2F%2Fwww.ebay.com%2Fitm%2F1");
  const ItemOpening nothing = itemOpening(rover, "", noSandbox);
  EXPECT_TRUE(nothing.address.empty() && nothing.refusal.empty());

  const ItemOpening hostile =
      itemOpening("", "https://www.ebay.com@evil.example/\xE2\x80\xAEgpj.exe\n", noSandbox);
  EXPECT_TRUE(hostile.address.empty());
  EXPECT_EQ(hostile.refusal,
            "Trovadex opens only eBay's own pages, over https: this item's address is not one of "
            "them, so it was not opened (https://www.ebay.com@evil.example/\\u202egpj.exe\\x0a).");
  // Through an eBay click-through the item's own address must be eBay's too: the click-through leads on to it.
  EXPECT_EQ(itemOpening(rover, "https://evil.example/itm/1", noSandbox).address, "");
  const ItemOpening elsewhere = itemOpening("https://aff.example/click?id=7&loc=", item, noSandbox);
  EXPECT_TRUE(elsewhere.address.empty());
  EXPECT_EQ(
      elsewhere.refusal,
      "Trovadex opens only eBay's own pages, over https: the item link prefix (itemLinkPrefix in the [links] "
      "part of the configuration file) does not make one, so the item was not opened "
      "(https://aff.example/click?id=7&loc=https%3A%2F%2Fwww.ebay.com%2Fitm%2F1).");
  // No page of eBay's has an address of kilobytes; one that long is refused before a browser is started with it,
  // and so is one the click-through would make that long.
  const std::string huge = "https://www.ebay.com/itm/1?" + std::string(200000, 'a');
  EXPECT_FALSE(isEbayPage(huge, noSandbox));
  EXPECT_TRUE(isEbayPage(huge.substr(0, longestPageAddress), noSandbox));
  const std::string tooLong = "Trovadex opens only eBay's own pages, over https: this item's address is too long "
                              "to be one of them, so it was not opened (https://www.ebay.com/itm/1?";
  for (const auto& [prefix, item] : {std::pair{std::string(), huge},
                                     std::pair{rover, "https://www.ebay.com/itm/1?" + std::string(3000, '&')}}) {
    const ItemOpening refused = itemOpening(prefix, item, noSandbox);
    EXPECT_TRUE(refused.address.empty()) << prefix;
    EXPECT_EQ(refused.refusal.substr(0, tooLong.size()), tooLong) << prefix;
  }
  // A hostile answer's address fills no screen.
  const ItemOpening endless = itemOpening("", "https://evil.example/" + std::string(5000, 'a'), noSandbox);
  EXPECT_LT(endless.refusal.size(), 400u);
}
