#include "core/ebay/ebaypages.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "core/text/addresses.h"
#include "core/text/plaintext.h"
#include "core/text/shorttext.h"
#include "core/text/urlencode.h"

namespace {

// The domains of eBay's sites, as eBay's table of site ids and its marketplace ids name them; each site's pages
// are on its domain or below it (www.ebay.de, befr.ebay.be, cafr.ebay.ca, www.sandbox.ebay.com).
const char* const ebayDomains[] = {"ebay.com",    "ebay.ca", "ebay.co.uk",  "ebay.com.au", "ebay.at",
                                   "ebay.be",     "ebay.fr", "ebay.de",     "ebay.it",     "ebay.nl",
                                   "ebay.es",     "ebay.ch", "ebay.com.hk", "ebay.in",     "ebay.ie",
                                   "ebay.com.my", "ebay.ph", "ebay.pl",     "ebay.com.sg"};

bool onEbaysDomain(const QString& host) {
  return std::any_of(std::begin(ebayDomains), std::end(ebayDomains), [&](const char* domain) {
    const QString name = QString::fromLatin1(domain);
    return host == name || host.endsWith("." + name);
  });
}

// Shown in a box: written out, and cut where a hostile answer would fill the screen.
std::string shown(const std::string& address) {
  return printableLine(QString::fromStdString(shortened(address, 200))).toStdString();
}

} // namespace

std::vector<std::string> sandboxSites(const std::vector<std::string>& endpoints) {
  std::vector<std::string> sites;
  for (const std::string& endpoint : endpoints) {
    const QUrl url(QString::fromStdString(endpoint), QUrl::StrictMode);
    if (url.isValid() && url.userInfo().isEmpty() && isLoopbackHost(url.host()))
      sites.push_back(url.authority().toStdString());
  }
  return sites;
}

bool isEbayPage(const std::string& address, const std::vector<std::string>& sandboxSites) {
  static const std::string scheme = "https://";
  if (address.size() <= scheme.size() || address.size() > longestPageAddress || !isPlainAddress(address))
    return false;
  if (QString::fromLatin1(address.substr(0, scheme.size())).toLower().toStdString() != scheme) return false;
  const QUrl url(QString::fromLatin1(address), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != "https" || !url.userInfo().isEmpty()) return false;
  // The host as written must be the host parsed: no user name, however empty, no stray colon, no encoding.
  const std::string written =
      QString::fromLatin1(
          address.substr(scheme.size(), address.find_first_of("/?#", scheme.size()) - scheme.size()))
          .toLower()
          .toStdString();
  if (std::find(sandboxSites.begin(), sandboxSites.end(), written) != sandboxSites.end()) return true;
  const QString host = url.host();
  const std::string hostText = host.toStdString();
  return (written == hostText || written == hostText + ":443") && onEbaysDomain(host);
}

ItemOpening itemOpening(const std::string& itemLinkPrefix, const std::string& itemUrl,
                        const std::vector<std::string>& sandboxSites) {
  if (itemUrl.empty()) return {};
  const std::string refused = "Trovadex opens only eBay's own pages, over https: ";
  const std::string link = itemLink(itemLinkPrefix, itemUrl);
  // Said apart, since the address may well be eBay's in all but its length.
  if (itemUrl.size() > longestPageAddress || link.size() > longestPageAddress)
    return {{},
            refused + "this item's address is too long to be one of them, so it was not opened (" +
                shown(itemUrl) + ")."};
  if (!isEbayPage(itemUrl, sandboxSites))
    return {{},
            refused + "this item's address is not one of them, so it was not opened (" + shown(itemUrl) + ")."};
  if (!isEbayPage(link, sandboxSites))
    return {{},
            refused +
                "the item link prefix (itemLinkPrefix in the [links] part of the configuration file) does not "
                "make one, so the item was not opened (" +
                shown(link) + ")."};
  return {link, {}};
}
