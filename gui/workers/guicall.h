#pragma once
#include <functional>

// Has the window's thread run the work and waits until it is done. From the window's thread itself the
// work runs at once. A worker never touches a widget any other way.
void runOnGui(const std::function<void()>& work);

// Waits for a thread to end while the window's thread keeps serving the workers' hand-overs, so a
// worker that is handing one over can finish.
class QThread;
void waitServingHandOvers(QThread& thread);
