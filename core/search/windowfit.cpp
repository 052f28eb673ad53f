#include "core/search/windowfit.h"

#include <algorithm>

QRect fittedWindow(QSize kept, QSize smallest, const QRect& available) {
  const QSize size = kept.boundedTo(available.size()).expandedTo(smallest);
  const QPoint corner(available.x() + std::max(0, (available.width() - size.width()) / 2),
                      available.y() + std::max(0, (available.height() - size.height()) / 2));
  return {corner, size};
}
