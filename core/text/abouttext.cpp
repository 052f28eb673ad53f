#include "core/text/abouttext.h"

std::string aboutText() {
  return "Trovadex Free\n"
         "----------------------\n"
         "\n"
         "Thank you for using this free version of Trovadex. We hope you enjoy it!\n"
         "\n"
         "CLICK HERE to find out more about the extra features of the full version.\n"
         "\n"
         "We are members of eBay's affiliate program and help to drive traffic to eBay. All our products "
         "connect to eBay through an affiliate link. This does not affect your experience of this program "
         "or of any eBay web site, and it never costs you anything. We never share your personal "
         "information with third parties: the only data sent to eBay is your search query.";
}
