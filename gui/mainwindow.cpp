#include "gui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <cstdio>

#include "core/search/chooseebayapi.h"
#include "core/search/privatefile.h"
#include "core/search/searchslots.h"
#include "core/settings/programfiles.h"
#include "core/text/errortext.h"
#include "gui/controls/clickable.h"
#include "gui/controls/radiogroup.h"
#include "gui/controls/resultsgrid.h"
#include "gui/controls/searchbar.h"
#include "gui/controls/statusline.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/tray.h"
#include "gui/workers/clockworker.h"
#include "gui/workers/guicall.h"
#include "gui/workers/mascotworker.h"
#include "gui/workers/searchworker.h"
#include "pictures/pictures.h"
#include "ui_mainwindow.h"

namespace {

const QColor yellow(255, 255, 0);

// The form names fonts that a Linux desktop seldom has; DejaVu stands in for them.
void substituteDesignedFonts() {
  for (const char* family : {"Tahoma", "Minya Nouvelle", "Huxtable"})
    QFont::insertSubstitutions(family, {"DejaVu Sans Condensed", "DejaVu Sans", "Sans Serif"});
}

// The window was designed in pixels, which a font in the form cannot hold (Designer's sizes are points, which
// grow with the screen's resolution): each control's size in pixels is its "pixelSize" property there.
void applyPixelSizes(QWidget* form) {
  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  widgets.prepend(form);
  for (QWidget* widget : widgets)
    if (const QVariant pixels = widget->property("pixelSize"); pixels.isValid()) {
      QFont font = widget->font();
      font.setPixelSize(pixels.toInt());
      widget->setFont(font);
    }
}

// The colours the window was designed with, whatever the desktop's theme: dark text on the yellow panels,
// white boxes with dark text. Buttons keep the desktop's own pair of colours, which always go together.
QPalette designedPalette(QPalette palette) {
  const QColor dark(0, 0, 0), greyed(120, 120, 120), white(255, 255, 255);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor& text = group == QPalette::Disabled ? greyed : dark;
    palette.setColor(group, QPalette::Window, yellow);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Base, white);
    palette.setColor(group, QPalette::AlternateBase, white);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::PlaceholderText, greyed);
  }
  return palette;
}

// Runs work once, on the event loop's turn after the window's first paint, so that what the window does not need
// to be drawn does not hold it up. (Queued events run while the window is being shown, so a zero-delay timer from
// the start would run before the window is mapped.)
class AfterFirstPaint : public QObject {
public:
  AfterFirstPaint(QWidget& window, std::function<void()> work) : QObject(&window), work(std::move(work)) {
    window.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, parent(), std::move(work));
      deleteLater();
    }
    return false;
  }

private:
  std::function<void()> work;
};

} // namespace

MainWindow::MainWindow(Options o)
    : ui(std::make_unique<Ui::MainWindow>()), options(std::move(o)), transport(options.transport) {
  // Every eBay call in flight ends promptly once the close is under way.
  transport.cancel = &closing;
  if (!options.elapsed) options.elapsed = sinceBoot;
  folder = options.programFolder.isEmpty() ? programFilesFolder(QCoreApplication::applicationDirPath())
                                           : options.programFolder;
  buildWindow();

  countdownTimer.setInterval(1000);
  clockCheckTimer.setInterval(600000);
  roundTimer.setSingleShot(true);
  // The spacing between eBay calls is whole: a coarse timer may fire up to 5 % early.
  roundTimer.setTimerType(Qt::PreciseTimer);
  // A change of the searches is saved once the typing pauses, not at every key.
  saveSearchesTimer.setSingleShot(true);
  saveSearchesTimer.setInterval(500);
  // Named, so that the window's object tree (and a test) finds each by what it is for.
  for (auto [timer, name] : {std::pair{&countdownTimer, "countdownTimer"},
                             {&clockCheckTimer, "clockCheckTimer"},
                             {&roundTimer, "roundTimer"},
                             {&saveSearchesTimer, "saveSearchesTimer"}})
    timer->setObjectName(name);
  connectHandlers();
  clockCheckTimer.start();

  startUp();
}

MainWindow::~MainWindow() { waitForWorkers(); }

void MainWindow::buildWindow() {
  substituteDesignedFonts();
  ui->setupUi(this);
  applyPixelSizes(this);
  // The window, its taskbar entry and the tray show the icon the desktop's menu shows.
  setWindowIcon(programIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setPalette(designedPalette(palette()));
  // The bar lies on the window's yellow and draws its titles as button texts.
  QPalette bar = ui->mainMenu->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) bar.setColor(group, QPalette::ButtonText, Qt::black);
  ui->mainMenu->setPalette(bar);

  ui->ebayBadge->setPixmap(QPixmap::fromImage(drawEbayBadge()));
  // The maker's logo is on the about panel, which is closed at the start.
  new AfterFirstPaint(*this, [this] { ui->makerLogo->setPixmap(QPixmap::fromImage(drawMakerLogo())); });
  // The line ends where the view button begins.
  ui->statusLine->setRoom(ui->viewButton->x() - ui->statusLine->x());
  ui->aboutTextBox->viewport()->installEventFilter(this);
  ui->aboutTextBox->viewport()->setCursor(Qt::PointingHandCursor);
  ui->viewButton->hide();
  ui->aboutPanel->hide();
  // The client area is 774 x 493 below the menu, the ten searches at its right: the window's default and smallest
  // size. A larger window gives the grid more rows and a wider title column, and the searches taller buttons.
  setMinimumSize(774, 493 + ui->mainMenu->sizeHint().height());
  resize(minimumSize());
  growing.add(ui->slotBar, GrowingLayout::MovesRight | GrowingLayout::Heightens);
  growing.add(ui->statusLine, GrowingLayout::Widens);
  growing.add(ui->viewButton, GrowingLayout::MovesRight);
  growing.add(ui->resultsGrid, GrowingLayout::Widens | GrowingLayout::Heightens);
  growing.add(ui->upgradeLink, GrowingLayout::MovesDown | GrowingLayout::Widens);
  ui->centralArea->installEventFilter(this);
}

void MainWindow::connectHandlers() {
  connect(&countdownTimer, &QTimer::timeout, this, &MainWindow::onCountdownTick);
  connect(&clockCheckTimer, &QTimer::timeout, this, &MainWindow::onClockCheckDue);
  connect(&roundTimer, &QTimer::timeout, this, &MainWindow::onRoundTimer);
  connect(&saveSearchesTimer, &QTimer::timeout, this, &MainWindow::saveSearches);

  connect(ui->exitAction, &QAction::triggered, this, &MainWindow::onExitChosen);
  connect(ui->aboutAction, &QAction::triggered, this, &MainWindow::onAboutChosen);
  // The home page of eBay's, and the product page: each from every control that offers it (the about text's
  // click is taken in eventFilter).
  for (ClickableLabel* link : {ui->upgradeLink, ui->makerLink, ui->aboutMascot, ui->makerLogo})
    connect(link, &ClickableLabel::clicked, this, &MainWindow::openProductPage);
  connect(ui->ebayBadge, &ClickableLabel::clicked, this, &MainWindow::openEbayHome);
  connect(ui->registerAtEbayAction, &QAction::triggered, this, &MainWindow::openEbayHome);

  connect(ui->searchWordsEdit, &QLineEdit::textChanged, this, &MainWindow::onSearchWordsChanged);
  ui->searchWordsEdit->installEventFilter(this);
  connect(ui->searchNowButton, &QPushButton::clicked, this, &MainWindow::onSearchNowClicked);
  connect(ui->listingTypeGroup, &RadioGroup::clicked, this, &MainWindow::onListingTypeChosen);
  connect(ui->timeWindowGroup, &RadioGroup::clicked, this, &MainWindow::onTimeWindowChosen);
  connect(ui->searchInDescriptionBox, &QCheckBox::toggled, this, &MainWindow::onSearchInDescriptionToggled);
  for (QLineEdit* field : {ui->lowestPriceEdit, ui->highestPriceEdit, ui->leaveOutEdit})
    connect(field, &QLineEdit::textChanged, this, &MainWindow::onRefinementsEdited);
  connect(ui->conditionBox, &QComboBox::activated, this, &MainWindow::onConditionChosen);
  connect(ui->slotBar, &SearchBar::slotClicked, this, &MainWindow::onSearchPicked);
  connect(ui->slotBar, &SearchBar::watchToggled, this, &MainWindow::onWatchToggled);

  connect(ui->hideButton, &QPushButton::clicked, this, &MainWindow::onHideClicked);
  connect(ui->autoSearchBox, &QCheckBox::toggled, this, &MainWindow::onAutoSearchToggled);
  connect(ui->intervalGroup, &RadioGroup::clicked, this, &MainWindow::onIntervalChosen);

  connect(ui->statusLine, &StatusLine::retryClicked, this, &MainWindow::onStatusLineClicked);
  connect(ui->statusLine, &StatusLine::changed, this, &MainWindow::statusChanged);
  connect(ui->viewButton, &QPushButton::clicked, this, &MainWindow::onViewItem);
  connect(ui->resultsGrid, &QTableWidget::cellDoubleClicked, this, &MainWindow::onViewItem);
  connect(ui->aboutCloseButton, &QPushButton::clicked, this, &MainWindow::onAboutCloseClicked);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->searchWordsEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    onSearchWordsKey(key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key);
  } else if (watched == ui->centralArea && event->type() == QEvent::Resize) {
    growing.apply(ui->centralArea->size());
    ui->resultsGrid->widenTitles(growing.extra(ui->centralArea->size()).width());
    ui->statusLine->setRoom(ui->viewButton->x() - ui->statusLine->x());
  } else if (ui->aboutTextBox && watched == ui->aboutTextBox->viewport() &&
             event->type() == QEvent::MouseButtonPress) {
    openProductPage();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The size the user gives the window is kept with the searches.
  if (isVisible() && windowState() == Qt::WindowNoState) saveSearchesTimer.start();
}

bool MainWindow::guarded(const char* beginning, const char* step, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    reportError(errorMessage(beginning, currentExceptionClassName(), step, config.supportAddress));
    return false;
  }
}

bool MainWindow::loadPictures() {
  const std::pair<QLabel*, const std::string*> pictures[] = {
      {ui->mascotPicture, &config.mascotPictureFile},
      {ui->mascotFlapPicture, &config.mascotFlapPictureFile},
      {ui->aboutMascot, &config.aboutPictureFile}};
  for (const auto& [label, name] : pictures) {
    const QString path = folder + QString::fromStdString(*name);
    QPixmap pixmap;
    if (!pixmap.load(path)) {
      reportError("Trovadex cannot start: the picture " + QDir::toNativeSeparators(path).toStdString() +
                  " is missing or cannot be read. Please install Trovadex again.");
      return false;
    }
    label->setPixmap(pixmap);
  }
  return true;
}

void MainWindow::startUp() {
  config = loadSettings(options.environment ? options.environment : takeSettingsEnvironment(),
                        defaultConfigFilePath(), folder.toStdString());
  if (!config.warnings.empty()) {
    std::string text = "Please look at Trovadex's settings:";
    for (const auto& warning : config.warnings) {
      std::fprintf(stderr, "Warning: %s\n", warning.c_str());
      text += "\n\n- " + warning;
    }
    reportError(text);
  }
  ui->listingTypeGroup->setItemCaption(2, "eBay Stores");
  if (!config.refusal.empty()) {
    reportError(config.refusal);
    return failStart();
  }
  // A missing picture stops the start like a failed step; nothing after it is created.
  if (!loadPictures()) return failStart();
  // Made, or refused, before the window: a failure to write in it is told at the first save.
  dataFolder = (options.dataFolder.isEmpty() ? defaultDataFolder() : options.dataFolder) + "/";
  // The one place the way to eBay is chosen; nothing after it asks which it is.
  ebay = chooseEbayApi(config, transport, dataFolder + "ebay-calls.json", options.elapsed, options.ebayCall);
  closing = false;
  timeSyncFailed = false;
  // The ten slots and what to search next and when.
  watching = std::make_unique<Watcher>(*ebay, dataFolder + "searches.json", options.roundSpacing, options.elapsed);
  placeOnScreen();
  ui->priceCurrencyLabel->setText(QString::fromStdString(ebay->priceCurrency()));
  mascotFrameNumber = 1;
  selectedSlot = -1;
  shuttingDown = false;

  if (!guarded(errortext::starting, "creating time thread", [&] {
        if (options.beforeCreatingTimeThread) options.beforeCreatingTimeThread();
        clockWorker = std::make_unique<ClockWorker>(*ebay, static_cast<ClockWindow&>(*this));
        clockWorker->setParent(this);
        clockWorker->setObjectName("clockWorker");
        clockWorker->start();
        clockWorkerStarted = true;
      }))
    return failStart();
  for (QWidget* control : waitingForTheClock()) control->setEnabled(false);
  if (!guarded(errortext::starting, "setting help file",
               [&] { helpFile = folder + QString::fromStdString(config.helpFile); }))
    return failStart();
  if (!guarded(errortext::starting, "general initialisation", [&] {
        mascotWorkerStarted = false;
        tray = new TrayKeeper(*this, windowIcon(), options.trayAvailable);
        // The answer is needed only at the first hide; the question need not hold up the window.
        new AfterFirstPaint(*this, [this] { tray->hasTray(); });
        connect(tray, &TrayKeeper::iconClicked, this, &MainWindow::bringBack);
        connect(tray, &TrayKeeper::noticeClicked, this, &MainWindow::onNotificationClicked);
        fillingEditor = false;
        for (int slot = 1; slot <= SearchSlots::slotCount; ++slot) showSlotInBar(slot);
        selectedSlot = 1;
        ui->slotBar->select(1);
        updateEditorLocks();
        ui->searchWordsEdit->setEnabled(false);
        lockEditor();
      }))
    return failStart();
}

// The window closes as soon as the event loop runs. Until then nothing that the failed start did not make may be
// reached: every control that would use it stays locked.
void MainWindow::failStart() {
  stopProgram();
  for (QWidget* control : std::initializer_list<QWidget*>{ui->editorPanel, ui->watchPanel, ui->statusLine,
                                                          ui->viewButton, ui->resultsGrid, ui->slotBar})
    control->setEnabled(false);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  onFirstShow();
}

void MainWindow::onFirstShow() {
  if (shuttingDown || mascotWorkerStarted) return;
  // Placed again on the screen it is shown on, which the start could only guess.
  placeOnScreen();
  mascotWorker = std::make_unique<MascotWorker>([this] { return flapMascot(); });
  mascotWorker->setParent(this);
  mascotWorker->setObjectName("mascotWorker");
  mascotWorker->start();
  mascotWorkerStarted = true;
  selectedSlot = 1;
  ui->slotBar->select(1);
  showResults();
  // eBay's time is asked for as the window appears; the start ends once it is known.
  startWaitsForClock = true;
  askForClock();
}

void MainWindow::completeStart() {
  if (closing || shuttingDown || timeSyncFailed || !watching->scheduler().clockKnown() || !startWaitsForClock)
    return;
  startWaitsForClock = false;
  guarded(errortext::general, "initialising values", [&] {
    // Slot 1 is selected, with its search (kept from the last time, or none) in the editor.
    if (selectedSlot == 1)
      fillEditor();
    else
      onSearchPicked(1);
    updateEditorLocks();
    if (!searchWorker) {
      // The worker's own: the items seen by earlier searches, read here from the data folder.
      SearchRunner runner(*ebay, config.currencyCode, config.currencySymbol, dataFolder + "seen-items.json",
                          &closing);
      searchWorker = std::make_unique<SearchWorker>(std::move(runner), static_cast<SearchWindow&>(*this));
      searchWorker->setParent(this);
      searchWorker->setObjectName("searchWorker");
      searchWorker->start();
      searchWorkerStarted = true;
    }
    for (QWidget* control : waitingForTheClock()) control->setEnabled(true);
    ui->hideButton->setEnabled(true);
    ui->searchWordsEdit->setFocus();
    setStatusText("Welcome to Trovadex!");
    // What was asked for before the worker was there goes now.
    searchWhatIsDue();
  });
}

std::array<QWidget*, 5> MainWindow::waitingForTheClock() const {
  return {ui->searchWordsEdit, ui->autoSearchBox, ui->popUpBox, ui->resultsGrid, ui->slotBar};
}

void MainWindow::closeEvent(QCloseEvent* event) {
  beginClose();
  event->accept();
  endClose();
}

void MainWindow::stopTimers() {
  for (QTimer* timer : {&countdownTimer, &roundTimer}) timer->stop();
}

void MainWindow::beginClose() {
  shuttingDown = true;
  // Each of these turns of the event loop paints what the close has done so far, and lets a worker's hand-over
  // waiting in the queue finish before its worker is asked to stop.
  setStatusText("Trovadex is shutting down, this may take up to 30 seconds, please wait......");
  QCoreApplication::processEvents();
  stopTimers();
  QCoreApplication::processEvents();
  closing = true;
  if (searchWorkerStarted && searchWorker) searchWorker->stop();
  if (clockWorkerStarted && clockWorker) clockWorker->stop();
  if (tray) tray->removeIcon();
  // The icon's removal reaches the desktop before the window goes.
  QCoreApplication::processEvents();
  shuttingDown = true;
}

void MainWindow::endClose() { Q_EMIT closed(); }

void MainWindow::stopProgram() {
  shuttingDown = true;
  // Queued: what raised the stop (a failed step's box, the menu) is finished before the close begins.
  QMetaObject::invokeMethod(this, &MainWindow::closeAfterStop, Qt::QueuedConnection);
}

void MainWindow::closeAfterStop() {
  if (closing) return;
  // What raised the stop is painted before the close begins.
  QCoreApplication::processEvents();
  close();
  stopTimers();
}

void MainWindow::onExitChosen() { stopProgram(); }

void MainWindow::waitForWorkers() {
  if (threadsAwaited) return;
  threadsAwaited = true;
  // The end of the program: whatever is still running is asked to stop, and its calls are cut short.
  shuttingDown = true;
  closing = true;
  // A change of the searches still waiting to be saved is not lost.
  if (saveSearchesTimer.isActive()) saveSearches();
  for (SleepingWorker* worker :
       std::initializer_list<SleepingWorker*>{mascotWorker.get(), searchWorker.get(), clockWorker.get()})
    if (worker) worker->stop();
  if (mascotWorker) waitServingHandOvers(*mascotWorker, mascotWorker->lifetime);
  if (searchWorker) waitServingHandOvers(*searchWorker, searchWorker->lifetime);
  if (clockWorker) waitServingHandOvers(*clockWorker, clockWorker->lifetime);
}

std::string MainWindow::statusText() const { return ui->statusLine->text().toStdString(); }

void MainWindow::setStatusText(const std::string& text) {
  ui->statusLine->setStatus(QString::fromStdString(text));
}
