// Writes the mascot pictures that the program loads from images/, and, given a second folder, the program's
// icon at every size in the layout of the desktop's icon theme (hicolor/NxN/apps/).
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "pictures/pictures.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FOLDER [ICON-FOLDER]\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) return 1;
  bool ok = drawSmallZib(false).save(folder.filePath("smallzib.bmp"), "BMP") &&
            drawSmallZib(true).save(folder.filePath("smallzib2.bmp"), "BMP") &&
            drawLargeZib().save(folder.filePath("zib.jpg"), "JPG", 92);
  if (argc == 3) {
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    for (int size : iconSizes) {
      const QString sized = QString("hicolor/%1x%1/apps").arg(size);
      ok = ok && icons.mkpath(sized) &&
           drawIcon(size).save(icons.filePath(sized + "/" + desktopId + ".png"), "PNG");
    }
  }
  return ok ? 0 : 1;
}
