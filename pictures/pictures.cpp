#include "pictures/pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor background(255, 255, 0); // the window's yellow
const QColor body(64, 156, 255);
const QColor belly(220, 238, 255);
const QColor beak(255, 140, 0);
const QColor outline(20, 40, 90);

// Zib drawn in a 100 x 100 box; the caller scales.
void paintZib(QPainter& p, bool wingsUp) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(outline, 2.5));
  // Wings behind the body: raised or lowered.
  for (int side : {-1, 1}) {
    QPainterPath wing;
    const double root = 50 + side * 22;
    wing.moveTo(root, 52);
    if (wingsUp) {
      wing.cubicTo(root + side * 18, 30, root + side * 26, 14, root + side * 24, 8);
      wing.cubicTo(root + side * 12, 22, root + side * 6, 34, root, 60);
    } else {
      wing.cubicTo(root + side * 20, 60, root + side * 28, 78, root + side * 22, 88);
      wing.cubicTo(root + side * 10, 80, root + side * 4, 70, root, 64);
    }
    p.setBrush(body.darker(115));
    p.drawPath(wing);
  }
  p.setBrush(body);
  p.drawEllipse(QRectF(24, 26, 52, 56));
  p.setBrush(belly);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(36, 48, 28, 30));
  // Eyes and a smile of a beak.
  p.setPen(QPen(outline, 1.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(36, 36, 12, 13));
  p.drawEllipse(QRectF(52, 36, 12, 13));
  p.setBrush(outline);
  p.drawEllipse(QRectF(41, 40, 5, 6));
  p.drawEllipse(QRectF(55, 40, 5, 6));
  QPolygonF bill;
  bill << QPointF(45, 50) << QPointF(55, 50) << QPointF(50, 58);
  p.setBrush(beak);
  p.drawPolygon(bill);
  // Feet.
  p.setPen(QPen(beak, 3));
  p.drawLine(QPointF(42, 82), QPointF(40, 90));
  p.drawLine(QPointF(58, 82), QPointF(60, 90));
}

QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(background);
  return image;
}

} // namespace

QImage drawSmallZib(bool wingsUp) {
  QImage image = canvas(81, 81);
  QPainter p(&image);
  p.scale(0.81, 0.81);
  paintZib(p, wingsUp);
  return image;
}

QImage drawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.scale(size / 100.0, size / 100.0);
  paintZib(p, true);
  return image;
}

QIcon programIcon() {
  QIcon icon;
  for (int size : iconSizes) icon.addPixmap(QPixmap::fromImage(drawIcon(size)));
  return icon;
}

QImage drawLargeZib() {
  QImage image = canvas(200, 204);
  QPainter p(&image);
  p.scale(2.0, 2.04);
  paintZib(p, true);
  return image;
}

QImage drawMakerLogo() {
  QImage image = canvas(200, 61);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(outline, 2));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2, 2, 196, 57), 10, 10);
  QFont font("DejaVu Sans");
  font.setPixelSize(28);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 200, 44), Qt::AlignCenter, "Halvern");
  font.setPixelSize(11);
  font.setBold(false);
  p.setFont(font);
  p.drawText(QRectF(0, 38, 200, 20), Qt::AlignCenter, "small programs, made with care");
  return image;
}

QImage drawEbayBadge() {
  QImage image = canvas(72, 38);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(outline, 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(1, 1, 70, 36), 6, 6);
  QFont font("DejaVu Sans");
  font.setPixelSize(18);
  p.setFont(font);
  p.setPen(outline);
  p.drawText(QRectF(0, 0, 72, 38), Qt::AlignCenter, "eBay");
  return image;
}
