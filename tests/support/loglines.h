#pragma once
// The lines written to one logging category while a test looks, caught instead of printed.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

class LogLines {
public:
  struct Line {
    QtMsgType type;
    QString text;
  };
  std::vector<Line> lines;

  explicit LogLines(const char* category) : category(category) {
    current = this;
    before = qInstallMessageHandler(keep);
  }
  ~LogLines() {
    qInstallMessageHandler(before);
    current = nullptr;
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

private:
  static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current && QByteArray(context.category) == current->category) current->lines.push_back({type, text});
  }
  inline static LogLines* current = nullptr;
  QByteArray category;
  QtMessageHandler before = nullptr;
};
