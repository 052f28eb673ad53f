#include "gui/globals.h"

std::atomic<bool> shuttingDown{false};
std::atomic<bool> closing{false};
std::atomic<bool> timeSyncRequested{false};
std::atomic<bool> timeSynced{false};
std::atomic<bool> timeSyncFailed{false};
std::atomic<bool> searchRequested{false};
std::atomic<bool> popUpArmed{false};
std::atomic<bool> fillingEditor{false};
std::atomic<bool> zibBusy{false};

std::atomic<bool> timeThreadStarted{false};
std::atomic<bool> searchThreadStarted{false};
std::atomic<bool> zibThreadStarted{false};

std::atomic<double> ebayNow{0.0};

void resetSharedState() {
  for (auto* flag :
       {&shuttingDown, &closing, &timeSyncRequested, &timeSynced, &timeSyncFailed, &searchRequested, &popUpArmed,
        &fillingEditor, &zibBusy, &timeThreadStarted, &searchThreadStarted, &zibThreadStarted})
    *flag = false;
  ebayNow = 0;
}
