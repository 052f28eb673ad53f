#pragma once
#include <QThread>
#include <functional>

// Turns each mascot pulse into a change of picture, polling every 50 ms; the change runs on the window's thread.
class TzibThread : public QThread {
public:
  explicit TzibThread(std::function<void()> flip) : flip(std::move(flip)) {}

protected:
  void run() override;

private:
  std::function<void()> flip;
};
