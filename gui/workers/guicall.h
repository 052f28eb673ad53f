#pragma once
#include <functional>

// Has the window's thread run the work and waits until it is done. From the window's thread itself the
// work runs at once. A worker never touches a widget any other way.
void runOnGui(const std::function<void()>& work);

// A worker holds its lifetime lock for the whole of run(). Qt ends a thread with its own futex-based wait, which
// Debian's Qt, not built for thread checkers, cannot show them; once the waiter has taken this lock too, they see
// everything the worker did as done before the waiter goes on, such as destroying what the worker used.
#include <mutex>
using WorkerLifetime = std::mutex;

// Waits for a thread to end while the window's thread keeps serving the workers' hand-overs, so a
// worker that is handing one over can finish.
class QThread;
void waitServingHandOvers(QThread& thread, WorkerLifetime& lifetime);
