#include "gui/globals.h"

std::atomic<bool> shuttingDown{false};
std::atomic<bool> closing{false};
std::atomic<bool> timeSyncRequested{false};
std::atomic<bool> timeSyncFailed{false};
std::atomic<bool> fillingEditor{false};

std::atomic<bool> clockWorkerStarted{false};
std::atomic<bool> searchWorkerStarted{false};
std::atomic<bool> mascotWorkerStarted{false};

void resetSharedState() {
  for (auto* flag : {&shuttingDown, &closing, &timeSyncRequested, &timeSyncFailed, &fillingEditor,
                     &clockWorkerStarted, &searchWorkerStarted, &mascotWorkerStarted})
    *flag = false;
}
