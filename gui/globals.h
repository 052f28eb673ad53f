#pragma once
// State shared by the window's thread and the three workers, and nothing else. Each flag is set by one side and
// read by the other, without locks, so every one of them is atomic; a worker reads them when it is asked for work.
// Whether a search is under way and whether eBay's clock is known are the watcher's scheduler's to say, on the
// window's thread (core/search/searchscheduler.h).
#include <atomic>

extern std::atomic<bool> shuttingDown;      // stop everything
extern std::atomic<bool> closing;           // the close is under way, timers do no work
extern std::atomic<bool> timeSyncRequested; // a time synchronisation is wanted
extern std::atomic<bool> timeSyncFailed;    // the last synchronisation failed
extern std::atomic<bool> fillingEditor;     // the program itself writes the search box

extern std::atomic<bool> clockWorkerStarted;
extern std::atomic<bool> searchWorkerStarted;
extern std::atomic<bool> mascotWorkerStarted;

// Every value above as a fresh start leaves it: a process that makes more than one window (the tests) starts each
// from here. Everything else a window uses lives in the window and its watcher.
void resetSharedState();
