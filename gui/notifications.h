#pragma once
// Every desktop notification of the program goes through here, as every box goes through reportError: the tray
// icon's message, or, where the window waits minimised for want of a tray, its taskbar entry asking for attention.
// Tests put their own in its place.
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QWidget;

struct DesktopNotice {
  QString title; // plain text
  QString body;  // in the form its reader takes (noticebody.h): escaped already where markup is read
  QSystemTrayIcon* icon = nullptr; // shows the message; none: the window's taskbar entry asks for attention
  QWidget* window = nullptr;
};

void notifyDesktop(const DesktopNotice& notice);
using DesktopNotifier = std::function<void(const DesktopNotice& notice)>;
// Replaces the desktop's notifications; an empty notifier brings them back.
void setDesktopNotifier(DesktopNotifier notifier);
