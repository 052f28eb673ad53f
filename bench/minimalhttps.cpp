// The floor for a Qt Widgets program that speaks HTTPS with Debian's libraries: a window of Trovadex's size
// with one line of text and two links, libcurl initialised before the application as Trovadex does it, and
// the system's trusted roots read once into memory through the transport's own readSystemRoots(). Any such
// program loads libcurl (and with it OpenSSL and the libraries Debian's libcurl needs), reads the roots it will
// trust and draws text in the desktop's font; this one does nothing more: no window code of Trovadex's, no
// threads of its own, no pictures. Trovadex reads the roots on a worker while its window appears; this reads
// them on the only thread once the window is up, so that neither figure pays for them before the window.
#include "core/ebay/transport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <curl/curl.h>

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int code = 0;
  {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("minimal https");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Searches eBay for you and keeps watching."));
    auto* links =
        new QLabel(R"(<a href="https://www.ebay.com/">eBay</a> - <a href="https://example.com/">Help</a>)");
    links->setOpenExternalLinks(true);
    layout->addWidget(links);
    layout->addStretch();
    window.resize(614, 512);
    window.show();
    QTimer::singleShot(0, [] { readSystemRoots(); });
    code = QApplication::exec();
  }
  curl_global_cleanup();
  return code;
}
