#pragma once
// Trovadex's own pictures, drawn in code: Zib the mascot (a small round bird) in two poses, the large
// Zib of the about panel, the maker's logo and a plain "eBay" text badge.
#include <QIcon>
#include <QImage>

QImage drawSmallZib(bool wingsUp); // 81 x 81
QImage drawLargeZib();             // 200 x 204
QImage drawMakerLogo();            // 200 x 61
QImage drawEbayBadge();            // 72 x 38
// The program's icon: Zib, wings up, on a transparent square of that many pixels.
QImage drawIcon(int size);
inline constexpr int iconSizes[] = {16, 32, 48, 64, 128, 256};
// The icon at every size above, for the window, its taskbar entry and the tray.
QIcon programIcon();
// The icon's name in the desktop's icon theme and the desktop entry's id.
inline constexpr const char* desktopId = "example.halvern.Trovadex";
