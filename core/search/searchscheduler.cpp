#include "core/search/searchscheduler.h"

#include <algorithm>

#include "core/logging.h"

SearchScheduler::SearchScheduler(const SearchSlots& s, DayCount count, std::chrono::milliseconds spacing,
                                 ElapsedClock e)
    : slots(s), dayCount(std::move(count)), roundSpacing(spacing), elapsed(e ? std::move(e) : sinceBoot) {}

bool SearchScheduler::ask(int slot) {
  if (!clock || slots.slot(slot).search.words.empty() || current == slot) return false;
  std::erase_if(waiting, [&](const Waiting& entry) { return entry.slot == slot; });
  const auto round =
      std::find_if(waiting.begin(), waiting.end(), [](const Waiting& entry) { return !entry.asked; });
  waiting.insert(round, {slot, true});
  return true;
}

void SearchScheduler::setCountdown(int seconds) {
  countdownInterval = seconds;
  countdownSeconds = seconds;
}

CountdownTick SearchScheduler::tick() {
  CountdownTick tick{--countdownSeconds, false};
  if (countdownSeconds > 0) return tick;
  // The countdown starts again before the round is asked for, whether or not a search follows.
  countdownSeconds = countdownInterval;
  startRound();
  tick.roundStarted = true;
  return tick;
}

void SearchScheduler::startRound() {
  endRound();
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const bool waits =
        std::any_of(waiting.begin(), waiting.end(), [&](const Waiting& entry) { return entry.slot == number; });
    if (slots.slot(number).inRound() && !waits && current != number) waiting.push_back({number, false});
  }
  // A round's first search is due at once, or a spacing after the search under way ends.
  roundDueAt = elapsed();
}

void SearchScheduler::endRound() {
  std::erase_if(waiting, [](const Waiting& entry) { return !entry.asked; });
}

DueSearch SearchScheduler::due() {
  DueSearch next;
  if (current || !clock) return next;
  while (!waiting.empty()) {
    const Waiting entry = waiting.front();
    const SearchSlot& slot = slots.slot(entry.slot);
    if (entry.asked ? slot.search.words.empty() : !slot.inRound()) {
      waiting.pop_front();
      continue;
    }
    if (!entry.asked) {
      if (const auto now = elapsed(); now < roundDueAt) {
        next.wait = std::chrono::ceil<std::chrono::milliseconds>(roundDueAt - now);
        return next;
      }
      if (const std::optional<CallsToday> today = dayCount ? dayCount() : std::nullopt; today && today->spent()) {
        endRound();
        next.budgetSpent = budgetSpentText(*today);
        qCWarning(watchLog).noquote() << QString::fromStdString(next.budgetSpent);
        return next;
      }
    }
    waiting.pop_front();
    current = entry.slot;
    next.slot = entry.slot;
    return next;
  }
  return next;
}

void SearchScheduler::ended() {
  current.reset();
  roundDueAt = elapsed() + roundSpacing;
}
