#pragma once
#include <QColor>
#include <QPalette>

// A dark theme as desktops make it: light text on dark windows, boxes and buttons.
inline QPalette darkPalette() {
  QPalette dark;
  const QColor window(45, 45, 48), text(230, 230, 230), base(30, 30, 30);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, window);
    dark.setColor(group, QPalette::WindowText, text);
    dark.setColor(group, QPalette::Base, base);
    dark.setColor(group, QPalette::Text, text);
    dark.setColor(group, QPalette::Button, window);
    dark.setColor(group, QPalette::ButtonText, text);
  }
  return dark;
}
