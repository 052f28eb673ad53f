#pragma once
#include <QThread>

class TForm1;

// Runs one search each time searchRequested is raised, polling every 100 ms.
class TsearchThread : public QThread {
public:
  explicit TsearchThread(TForm1& form) : form(form) {}

protected:
  void run() override;

private:
  // One search; true when a failed call ended it and the transport has already ended the request.
  bool runsearch();
  TForm1& form;
};
