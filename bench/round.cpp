// The automatic round over the ten searches, inside one process, against the sandbox over TLS on loopback:
//   bench_round [--spacing MS] [--rounds N]    a round of ten searches against the sum of the same ten searched
//                                              one at a time plus the spacing between them, and how long input
//                                              waits for the window during the round, against the same while idle;
//   bench_round --memory SLOTS [--spacing MS]  the resident memory, idle, once SLOTS searches hold 50 rows each.
// Slot 1 is the one shown: its search fills the grid, the others' say their count in the status line.
#include <QApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

#include "bench/measuring.h"
#include "support/guitest.h"

namespace {
using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Words the sandbox's catalogue has at least 50 auctions for, one per slot.
const char* const slotWords[SearchSlots::slotCount] = {"camera",     "lens",   "jeans",   "guitar", "watch",
                                                       "typewriter", "teapot", "charger", "boots",  "harmonica"};

// The first count slots get their words as the user types them, each picked on the bar; slot 1 is left shown.
void giveWords(MainWindow& form, int count) {
  for (int slot = count; slot >= 1; --slot) {
    pickSearch(form, slot);
    control<QLineEdit>(form, "searchWordsEdit")->setText(slotWords[slot - 1]);
  }
}

// Only the slots from first to last are watched, so the next round searches them alone. (An empty slot's tick
// takes no click; it is in no round.)
void watchOnly(MainWindow& form, int first, int last) {
  for (int slot = 1; slot <= SearchSlots::slotCount; ++slot)
    if (slotTick(form, slot)->isChecked() != (slot >= first && slot <= last)) slotTick(form, slot)->click();
}

// When each search of a round was asked for, taken up by the search worker, and shown, read from the status line.
struct RoundTimes {
  std::vector<Clock::time_point> asked, begun, shown;
};

// Runs the round over the watched slots and gives its times; exits when a search fails or shows fewer than 50
// rows. The round starts once the spacing after the last round's last search has run out (or that would start this
// round's second search), and after a further wait.
RoundTimes runRound(MainWindow& form, int searches, std::chrono::milliseconds spacing,
                    std::chrono::milliseconds wait = {}) {
  waitFor([&] { return !running(form, "roundTimer"); });
  runFor(wait);
  RoundTimes times;
  QString fewer; // a search that showed fewer than 50 rows, as the status line said it
  const auto connection = QObject::connect(&form, &MainWindow::statusChanged, [&](const QString& text) {
    if (text.startsWith("Connecting to eBay")) times.asked.push_back(Clock::now());
    if (text.startsWith("Searching eBay")) times.begun.push_back(Clock::now());
    if (text.startsWith("There are") || text.startsWith("Watched \"")) {
      times.shown.push_back(Clock::now());
      if (!text.contains("50 results")) fewer = text;
    }
  });
  roundNow(form);
  const auto timeout = std::chrono::seconds(10) + searches * (spacing + std::chrono::seconds(2));
  const bool ended =
      waitFor([&] { return static_cast<int>(times.shown.size()) == searches && searchOver(form); }, timeout);
  QObject::disconnect(connection);
  if (!ended) {
    std::fprintf(stderr, "the round did not end: %d of %d searches shown, status \"%s\"\n",
                 static_cast<int>(times.shown.size()), searches, status(form).toStdString().c_str());
    std::exit(1);
  }
  if (!fewer.isEmpty()) {
    std::fprintf(stderr, "a search showed fewer than 50 rows: \"%s\"\n", fewer.toStdString().c_str());
    std::exit(1);
  }
  return times;
}

// A key press as the window system would send it, stamped with when it was sent.
struct StampedKey : QKeyEvent {
  Clock::time_point sent = Clock::now();
  StampedKey() : QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier) {}
};

// Sends the window a key press every 10 ms from another thread, as input comes in whatever the window is doing,
// and records how long each waited to be delivered. The presses are taken before the window sees them.
class InputProbe : public QObject {
public:
  explicit InputProbe(QWidget& target) : target(target) {
    target.installEventFilter(this);
    // Every key press names the keyboard it came from, which Qt makes at the first press: here, on the window's
    // thread, where it belongs.
    QInputDevice::primaryKeyboard();
  }
  ~InputProbe() override { stop(); }

  void start() {
    delays.clear();
    sending = true;
    sender = std::thread([this] {
      for (auto next = Clock::now(); sending; std::this_thread::sleep_until(next)) {
        QCoreApplication::postEvent(&target, new StampedKey);
        next += std::chrono::milliseconds(10);
      }
    });
  }
  // The delays of the presses sent since start, in ms, once all of them have been delivered.
  std::vector<double> stop() {
    if (sender.joinable()) {
      sending = false;
      sender.join();
      QCoreApplication::sendPostedEvents(&target, QEvent::KeyPress);
    }
    return delays;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* key = dynamic_cast<StampedKey*>(event);
    if (!key) return QObject::eventFilter(watched, event);
    delays.push_back(msBetween(key->sent, Clock::now()));
    return true;
  }

private:
  QWidget& target;
  std::atomic<bool> sending = false;
  std::thread sender;
  std::vector<double> delays;
};

double worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }
double percentile99(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() * 99 / 100];
}

int measureRound(std::chrono::milliseconds spacing, int rounds) {
  SandboxForTests sandbox;
  MainWindow::Options options = sandbox.options();
  options.roundSpacing = spacing;
  auto form = startedWindow(options);
  const int slots = SearchSlots::slotCount;
  giveWords(*form, slots);

  // Each slot searched alone, three times, the round's request falling at a different moment after the run before
  // each time; the median of each slot's three.
  double singles = 0;
  for (int slot = 1; slot <= slots; ++slot) {
    watchOnly(*form, slot, slot);
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
      const RoundTimes log = runRound(*form, 1, spacing, std::chrono::milliseconds((slot * 3 + i) * 37 % 100));
      times.push_back(msBetween(log.asked.front(), log.shown.back()));
    }
    singles += median(times);
  }

  InputProbe probe(*form);
  // Idle, the loop waiting as the program's does (runFor would sleep between its looks and delay every press).
  probe.start();
  waitFor([] { return false; }, std::chrono::seconds(2));
  const std::vector<double> idle = probe.stop();

  watchOnly(*form, 1, slots);
  // Each round's time, and its parts: the worker taking each request up, the searches, and the spacing between
  // them.
  std::vector<double> totals, pickups, searches, gaps, worsts, delays;
  for (int round = 0; round < rounds; ++round) {
    probe.start();
    const RoundTimes log = runRound(*form, slots, spacing);
    totals.push_back(msBetween(log.asked.front(), log.shown.back()));
    const std::vector<double> roundDelays = probe.stop();
    worsts.push_back(worst(roundDelays));
    delays.insert(delays.end(), roundDelays.begin(), roundDelays.end());
    double pickup = 0, search = 0, gap = 0;
    for (int i = 0; i < slots; ++i) {
      pickup += msBetween(log.asked[i], log.begun[i]);
      search += msBetween(log.begun[i], log.shown[i]);
      if (i > 0) gap += msBetween(log.shown[i - 1], log.asked[i]);
    }
    pickups.push_back(pickup);
    searches.push_back(search);
    gaps.push_back(gap);
  }
  const double spacings = static_cast<double>((slots - 1) * spacing.count());
  std::printf("round_spacing_ms %lld\nsingle_searches_sum_ms %.1f\nround_expected_ms %.1f\nround_of_ten_ms %.1f\n"
              "round_pickups_ms %.1f\nround_searches_ms %.1f\nround_spacings_ms %.1f\n",
              static_cast<long long>(spacing.count()), singles, singles + spacings, median(totals),
              median(pickups), median(searches), median(gaps));
  std::printf("idle_input_delay_median_ms %.2f\nidle_input_delay_worst_ms %.2f\n", median(idle), worst(idle));
  std::printf("round_input_delay_median_ms %.2f\nround_input_delay_p99_ms %.2f\n"
              "round_input_delay_worst_median_ms %.2f\nround_input_delay_worst_ms %.2f\n",
              median(delays), percentile99(delays), median(worsts), worst(worsts));
  return 0;
}

int measureMemory(int slots, std::chrono::milliseconds spacing) {
  SandboxForTests sandbox;
  MainWindow::Options options = sandbox.options();
  options.roundSpacing = spacing;
  auto form = startedWindow(options);
  giveWords(*form, slots);
  watchOnly(*form, 1, slots);
  runRound(*form, slots, spacing);
  // Idle: the slots saved, the spacing after the last search run out.
  runFor(std::chrono::seconds(3));
  // The heap in use besides the resident pages: what the process holds, whatever the allocator keeps in reserve.
  const struct mallinfo2 heap = mallinfo2();
  std::printf("slots_with_50_rows %d\nidle_resident_kib %ld\nheap_in_use_kib %zu\n", slots, residentKiB(),
              (heap.uordblks + heap.hblkhd) / 1024);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  std::chrono::milliseconds spacing(200);
  int rounds = 5, memorySlots = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--spacing")) spacing = std::chrono::milliseconds(std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--memory")) memorySlots = std::atoi(argv[i + 1]);
  }
  if (rounds < 1 || memorySlots < 0 || memorySlots > SearchSlots::slotCount) {
    std::fprintf(stderr, "usage: %s [--spacing MS] [--rounds N] | --memory SLOTS (1 to 10)\n", argv[0]);
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int result = memorySlots ? measureMemory(memorySlots, spacing) : measureRound(spacing, rounds);
  curl_global_cleanup();
  return result;
}
