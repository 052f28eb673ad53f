#pragma once
#include <QLabel>

// A label or picture that answers a click, as the status line and the link texts do.
class ClickableLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
Q_SIGNALS:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
};
