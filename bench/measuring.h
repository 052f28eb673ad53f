#pragma once
// What the in-process benchmarks share: the median of their samples, a wait that runs the event loop as the
// program's own loop does, and the process's resident memory.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the event loop until the condition holds, woken by each event as the program's own loop is; gives whether
// it held in time. QTest's wait sleeps 10 ms between looks, which would add to every hand-over from the search
// worker.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const QDeadlineTimer deadline(timeout);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
  return condition();
}

inline long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
