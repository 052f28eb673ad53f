#include "core/ebay/search.h"

#include "core/ebay/datetime.h"

double endingWindowDays(int endingWindow) {
  switch (endingWindow) {
  case 0:
    return 1.0 / 24.0;
  case 1:
    return 1.0 - oneMillisecond;
  default:
    return 300.0;
  }
}
