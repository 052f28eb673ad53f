#pragma once
// Which addresses the browser is sent to. An item's address comes from eBay's answer, and whoever answers in
// eBay's place chooses it: only eBay's own pages are opened.
#include <string>
#include <vector>

// The sites of the sandbox: "host:port" of each endpoint given that is on this computer (127.0.0.1, ::1,
// localhost). Endpoints elsewhere give none.
std::vector<std::string> sandboxSites(const std::vector<std::string>& endpoints);

// The longest address opened. eBay's pages have addresses of a few hundred characters, and a browser is started
// with the address on its command line, which takes no more than 128 KB of it.
inline constexpr std::size_t longestPageAddress = 8192;

// Whether an address is one of eBay's own pages: https, no user name or password, on one of the domains of eBay's
// sites (ebay.com, ebay.co.uk, ebay.de... or below one) at https's own port, or on one of the sandbox's sites.
// The address must say so in plain ASCII, as eBay writes it: no percent-encoded or international host, no trailing
// dot, nothing a browser could read as another host than the one checked here; and it is no longer than
// longestPageAddress.
bool isEbayPage(const std::string& address, const std::vector<std::string>& sandboxSites);

// What opening an item does: the address to open, or why it is not opened. Both are empty for an item without an
// address, which opens nothing and says nothing.
struct ItemOpening {
  std::string address;
  std::string refusal;
};
// The address opened is itemLink's: the item's own, or the link prefix (an affiliate click-through) followed by
// it. Both must be eBay's: the click-through leads on to the item's address.
ItemOpening itemOpening(const std::string& itemLinkPrefix, const std::string& itemUrl,
                        const std::vector<std::string>& sandboxSites);
