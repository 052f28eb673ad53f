#pragma once
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

class QWidget;

// The window's way into the system tray and back. Where the desktop has no tray the window is
// minimised instead, so that it can never be lost.
class TrayKeeper : public QObject {
  Q_OBJECT
public:
  TrayKeeper(QWidget& window, QIcon icon);
  ~TrayKeeper() override;

  void hide();          // the icon with the tip "Trovadex", then the window hidden
  void restore();       // the window shown and in front, the icon removed
  void removeIcon();    // harmless when no icon is shown
  bool iconShown() const;

Q_SIGNALS:
  void activated(QSystemTrayIcon::ActivationReason reason);

private:
  QWidget& window;
  QIcon icon;
  std::unique_ptr<QSystemTrayIcon> trayIcon;
};
