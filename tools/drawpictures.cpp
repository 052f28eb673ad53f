// Writes the mascot pictures that the program loads from images/ beside itself.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "app/pictures.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) return 1;
  const bool ok = drawSmallZib(false).save(folder.filePath("smallzib.bmp"), "BMP") &&
                  drawSmallZib(true).save(folder.filePath("smallzib2.bmp"), "BMP") &&
                  drawLargeZib().save(folder.filePath("zib.jpg"), "JPG", 92);
  return ok ? 0 : 1;
}
