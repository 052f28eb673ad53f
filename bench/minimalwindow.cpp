// The floor for any Qt Widgets program: one empty window of Trovadex's size, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("minimal");
  window.resize(614, 512);
  window.show();
  return QApplication::exec();
}
