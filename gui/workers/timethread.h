#pragma once
#include <QThread>
#include <optional>

class TForm1;

// Keeps eBay's clock: polls timeSyncRequested every 100 ms and asks eBay for its official time.
class TtimeThread : public QThread {
public:
  explicit TtimeThread(TForm1& form) : form(form) {}

protected:
  void run() override;

private:
  // One synchronisation: eBay's time, or nothing after a reported failure.
  std::optional<double> getOfficialTime();
  TForm1& form;
};
