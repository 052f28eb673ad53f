#pragma once
// Trovadex's own pictures, drawn in code: Zib the mascot (a small round bird) in two poses, the large
// Zib of the about panel, the maker's logo and a plain "eBay" text badge.
#include <QImage>

QImage drawSmallZib(bool wingsUp); // 81 x 81
QImage drawLargeZib();             // 200 x 204
QImage drawMakerLogo();            // 200 x 61
QImage drawEbayBadge();            // 72 x 38
