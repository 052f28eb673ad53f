#include "app/datafolder.h"

#include <string>

#include "app/startrefusal.h"
#include "core/search/privatefile.h"
#include "gui/errorreport.h"

QString privateDataFolder(const QString& folder) {
  const PrivateFolder checked = makePrivateFolder(folder);
  if (!checked.refused.isEmpty()) {
    refuseStart(
        "Trovadex cannot start: its data folder " + checked.refused.toStdString() +
        ", and whoever can change it decides what Trovadex searches with your eBay account. Please make it "
        "a folder of yours that only you can change, or remove it, and start Trovadex again.");
    return {};
  }
  if (!checked.missing.isEmpty()) {
    refuseStart("Trovadex cannot start: it " + checked.missing.toStdString() +
                ", and it keeps your searches there. Please make sure you can write there, and start Trovadex "
                "again.");
    return {};
  }
  if (!checked.repaired.isEmpty()) reportError("Trovadex's data folder " + checked.repaired.toStdString() + ".");
  return checked.folder;
}
