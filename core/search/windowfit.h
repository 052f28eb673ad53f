#pragma once
// Where the window opens: the size kept with the searches, fitted to the screen it opens on. A size kept on a
// larger screen, or whatever a file holds, must neither make a window larger than this screen nor put its
// controls off it.
#include <QRect>
#include <QSize>

// The window's place and size in `available` (the screen's area, less its panels): the kept size, no smaller
// than the window's smallest and no larger than the area, centred in it. Where even the smallest does not fit,
// its top-left corner is the area's, so that its title bar is on the screen to move it by.
QRect fittedWindow(QSize kept, QSize smallest, const QRect& available);
