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
  void runsearch();
  TForm1& form;
};
