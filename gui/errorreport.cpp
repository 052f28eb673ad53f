#include "gui/errorreport.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "gui/workers/guicall.h"

namespace {
ErrorReporter reporter;
AddressOpener opener;
} // namespace

void setErrorReporter(ErrorReporter r) { reporter = std::move(r); }
void setAddressOpener(AddressOpener o) { opener = std::move(o); }

void reportError(const std::string& text) {
  runOnGui([&] {
    if (reporter)
      reporter(text);
    else
      errorBox(text)->exec();
  });
}

std::unique_ptr<QMessageBox> errorBox(const std::string& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, "Trovadex", QString::fromStdString(text),
                                           QMessageBox::Ok);
  // Titles and prices from eBay's answer are quoted in some texts: shown as written, never as markup or links.
  box->setTextFormat(Qt::PlainText);
  return box;
}

bool openAddress(const std::string& address) {
  if (opener) return opener(address);
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
