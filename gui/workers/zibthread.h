#pragma once
#include <QThread>

class TForm1;

// Turns each mascot pulse into a change of picture, polling every 50 ms.
class TzibThread : public QThread {
public:
  explicit TzibThread(TForm1& form) : form(form) {}

protected:
  void run() override;

private:
  TForm1& form;
};
