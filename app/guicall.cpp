#include "app/guicall.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <exception>

void runOnGui(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    work();
    return;
  }
  // An exception must not cross the event loop: it is carried back to the worker that asked.
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      app,
      [&] {
        try {
          work();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

void waitServingHandOvers(QThread& thread) {
  while (!thread.wait(QDeadlineTimer(5))) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
