#pragma once
// State shared by the window's thread and the three workers. Each flag is set by one side and polled by
// the other, without locks, so every one of them is atomic.
#include <atomic>
#include <string>

extern std::atomic<bool> shuttingDown;      // stop everything
extern std::atomic<bool> closing;           // the close is under way, timers do no work
extern std::atomic<bool> timeSyncRequested; // a time synchronisation is wanted
extern std::atomic<bool> timeSynced;        // ebayNow holds eBay's time
extern std::atomic<bool> timeSyncFailed;    // the last synchronisation failed
extern std::atomic<bool> searchRequested;   // a search is wanted or running
extern std::atomic<bool> popUpArmed;        // the window is hidden in the tray
extern std::atomic<bool> fillingEditor;     // the program itself writes the search box
extern std::atomic<bool> zibBusy;           // one mascot pulse

extern std::atomic<bool> timeThreadStarted;
extern std::atomic<bool> searchThreadStarted;
extern std::atomic<bool> zibThreadStarted;

// eBay's clock: days since 30 December 1899, time of day as the fraction, GMT. Read and written whole.
extern std::atomic<double> ebayNow;

extern int selectedSlot; // window's thread only
extern int selectedRow;  // window's thread only
extern std::atomic<int> secondsToNextSearch;
extern int zibFrame; // window's thread only: the mascot thread has it flip the picture there
extern std::string dataFolder;

// Every value above as a fresh start leaves it, and the slots and the last answer's records with them: a
// process that makes more than one window (the tests) starts each from here.
void resetSharedState();
