#pragma once
// The main window: what a caller needs of it is to make it, show it, bring it back from the tray, wait for its
// workers at the end, and its signals. Its controls, timers, workers and handlers are its own. Parts with state of
// their own are objects of their own (the status line, the results grid, the bar of ten searches, the tray); what
// needs no widget lives in the watcher (core/search/watcher.h): the slots, what to search next and when, and what
// a finished search means, which the window draws.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ebay/clock.h"
#include "core/ebay/ebayapi.h"
#include "core/ebay/transport.h"
#include "core/search/countdown.h"
#include "core/search/refinementtexts.h"
#include "core/search/watcher.h"
#include "core/settings/settings.h"
#include "gui/controls/growinglayout.h"
#include "gui/workers/clockworker.h"
#include "gui/workers/searchworker.h"

namespace Ui {
class MainWindow;
}
class TrayKeeper;
class MascotWorker;

class MainWindow : public QMainWindow, private SearchWindow, private ClockWindow {
  Q_OBJECT
public:
  // What a test may put in place of the real thing; the program uses the defaults.
  struct Options {
    QString programFolder;                          // empty: the folder of the running program
    EnvironmentLookup environment;                  // empty: the process's (takeSettingsEnvironment)
    std::function<void()> beforeCreatingTimeThread; // a test makes the time worker's creation fail
    TransportOptions transport;                     // the time-outs of every eBay call
    HttpsCaller ebayCall;                           // empty: every eBay call over HTTPS (httpsCall)
    QString dataFolder;                             // the program's data folder; empty: defaultDataFolder()
    std::optional<bool> trayAvailable;              // empty: ask the desktop
    ElapsedClock elapsed; // empty: this machine's clock, sleep included; eBay's clock and the round's spacing
    std::chrono::milliseconds roundSpacing{5000}; // from the end of a search to the automatic round's next
    SearchIntervals searchIntervals = standardSearchIntervals; // the choices of "Search every:", in seconds
  };

  explicit MainWindow(Options options);
  ~MainWindow() override;

  // After the window has closed: stops the mascot and waits for the three threads, still serving their
  // hand-overs. Runs once; the destructor runs it when nobody did.
  void waitForWorkers();

public Q_SLOTS:
  // Out of the tray (or the taskbar) and in front, as a second start of Trovadex asks. Not once the close has
  // begun.
  void bringBack();

Q_SIGNALS:
  void closed(); // the close has been allowed and the workers asked to stop
  // Every text of the status line, as shown.
  void statusChanged(const QString& text);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private Q_SLOTS:
  // Start-up and shut-down.
  void onExitChosen();

  // Automatic search and eBay's clock.
  void onAutoSearchToggled();
  void onIntervalChosen();
  void onCountdownTick();
  void onRoundTimer(); // the round's next search is due
  void onClockCheckDue();
  void onStatusLineClicked();

  // The tray.
  void onHideClicked();
  void onNotificationClicked(int slot); // the window comes back with the slot the notification named

  // The mascot thread's step, run on this thread: changes the picture if the program is busy; says whether it is.
  bool flapMascot();

  // The search editor.
  void onSearchWordsChanged();
  void onSearchNowClicked();
  void onListingTypeChosen();
  void onTimeWindowChosen();
  void onSearchInDescriptionToggled();
  void onRefinementsEdited(); // a price or the words to leave out typed
  void onConditionChosen();

  // The ten searches.
  void onSearchPicked(int slot); // the user selects a slot: the editor and the grid show it
  void onWatchToggled(int slot, bool watched);
  void saveSearches();

  // Links and the about panel.
  void onViewItem();
  void openProductPage();
  void openEbayHome();
  void onAboutChosen();
  void onAboutCloseClicked();

private:
  // The search worker's and the time worker's hand-overs, each run on this thread.
  SearchRun beginSearchRun() override;
  void finishSearchRun(const SearchRun& run, std::optional<SearchDone>& done) override;
  void searchRunError(int slot, const char* step, const std::string& errorClass) override;
  std::string beginTimeSync() override;
  void timeSyncDone(const std::string& remembered) override;
  void timeSyncFailure(const EbayOutcome& outcome) override;

  // Start-up and shut-down.
  void buildWindow();
  void connectHandlers();
  void startUp();
  bool loadPictures();
  void failStart();
  void onFirstShow();
  void beginClose();
  void endClose();
  // The start's last step, once eBay's time is known: the editor, the search worker, the controls and the
  // greeting.
  void completeStart();
  // Stops everything from wherever the stop is raised (a failed step, the menu's Exit): the close follows at once.
  void stopProgram();
  void closeAfterStop();
  void stopTimers();
  // Asks the time worker for eBay's time.
  void askForClock();
  // The program has become busy: the mascot flaps.
  void wakeMascot();
  // The controls that stay locked until eBay's time is known ("Hide Trovadex" besides).
  std::array<QWidget*, 5> waitingForTheClock() const;

  // Automatic search and eBay's clock.
  void loadCountdown();
  // The countdown's label: those seconds, or the countdown's own; it stands still while a search is under way.
  void showCountdown(std::optional<int> seconds = std::nullopt);
  // The one place a search starts: whatever the scheduler says is due, once the search worker is there. Asked
  // whenever something may have made a search due: a press, the countdown, the end of a search, eBay's clock, the
  // round's timer.
  void searchWhatIsDue();
  // Asks the search worker for the slot's search, now under way; when the shown slot's refinement fields cannot be
  // read, nothing is sent, the status line says why, and the search ends at once.
  void startSearch(int slot);
  // The search under way is over, and the window may be hidden again.
  void endSearch();

  // A search of that slot ended with items: the hidden window comes back, or, with "Pop up when items found"
  // unticked, the tray tells what was found. answered: the rows are this search's, not those a failed one left.
  void tellItemsFound(int slot, std::size_t items, bool answered);

  // The search editor.
  void onSearchWordsKey(int key);
  void unlockEditor();
  void lockEditor();
  void updateEditorLocks();
  void clearEditor();
  // The selected slot's search into the editor, and a choice made in the editor into the slot.
  void fillEditor();
  void keepChoice(const std::function<void(SearchSlot&)>& store);
  // The refinement fields: usable or not (the condition only where the way to eBay takes one, or to clear one
  // it cannot), the slot's refinements in them, and the word at each field that cannot be taken.
  void enableRefinements(bool enabled);
  void fillRefinements(const Refinements& refinements);
  void showRefinementProblems(const RefinementsReading& reading);

  // The ten searches.
  void showSlotInBar(int slot);
  // A slot's search changed: the selector shows it, and the searches are saved shortly.
  void searchChanged(int slot);
  // The kept size fitted to the screen, and the window placed on it, at the start.
  void placeOnScreen();
  // The window's size kept with the searches, none at its smallest.
  void keepWindowSize();
  // The slot the editor and the grid show; none before the slots are made (or after a failed start).
  SearchSlot* shownSlot();
  // Whether the search under way is the shown slot's.
  bool shownSlotSearching() const;

  // The shown slot's rows drawn in the grid, then said in the status line: in those words, or counted. Nothing is
  // said when another drawing began meanwhile.
  void showResults(const std::optional<std::string>& said = std::nullopt);
  // The about panel's text, with the eBay calls of eBay's day when the way to eBay counts them.
  void showAboutText();
  // The address in the browser; the status line says so when the desktop could not start one with it.
  void openPage(const std::string& address);
  std::string statusText() const;
  void setStatusText(const std::string& text);
  // eBay's clock is lost: the status line says why, and a click on it asks for the clock again.
  void reportTimeSyncFailure(const std::string& text);

  // Runs a step; an error in it is reported with the step's message. Gives false after an error.
  bool guarded(const char* beginning, const char* step, const std::function<void()>& work);

  const std::unique_ptr<Ui::MainWindow> ui;
  Options options;
  TransportOptions transport;
  Settings config;
  std::unique_ptr<EbayApi> ebay;     // the way to eBay the settings chose, which keeps eBay's clock
  std::unique_ptr<Watcher> watching; // made by startUp
  QString folder;
  QString helpFile;
  QString dataFolder;
  int selectedSlot = -1;     // the slot the editor and the grid show: 1 once the window is created
  int mascotFrameNumber = 1; // the mascot's picture: 2 shows the second one
  bool threadsAwaited = false;
  bool startWaitsForClock = false; // the start's last step runs once eBay's time is known
  bool focusBackToBox = false;     // a search started while typing gives the focus back when it ends
  // Why the shown slot's refinement fields cannot be searched with; empty when they can.
  std::string refinementsProblem;
  // The controls that take the window's extra width and height.
  GrowingLayout growing{QSize(774, 493)};

  // Children, each with an object name, so that the window's object tree shows what runs.
  QTimer countdownTimer{this}, clockCheckTimer{this}, roundTimer{this}, saveSearchesTimer{this};
  TrayKeeper* tray = nullptr; // made by startUp
  std::unique_ptr<ClockWorker> clockWorker;
  std::unique_ptr<SearchWorker> searchWorker;
  std::unique_ptr<MascotWorker> mascotWorker;
};
