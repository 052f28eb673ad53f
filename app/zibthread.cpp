#include "app/zibthread.h"

#include "app/globals.h"
#include "app/guicall.h"
#include "app/main.h"

void TzibThread::run() {
  if (closing) return;
  while (!isInterruptionRequested()) {
    // A pulse left over from before the close changes nothing any more.
    if (zibBusy.exchange(false) && !closing) runOnGui([this] { form.flipMascot(); });
    msleep(50);
  }
}
