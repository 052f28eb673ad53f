#include "gui/workers/zibthread.h"

#include "gui/globals.h"
#include "gui/main.h"
#include "gui/workers/guicall.h"

void TzibThread::run() {
  if (closing) return;
  while (!isInterruptionRequested()) {
    // A pulse left over from before the close changes nothing any more.
    if (zibBusy.exchange(false) && !closing) runOnGui([this] { form.flipMascot(); });
    msleep(50);
  }
}
