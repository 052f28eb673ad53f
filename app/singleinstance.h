#pragma once
// One Trovadex per user: two would race on the memory file of the items seen. The first start holds a lock in
// the user's runtime folder and listens there; a second start asks it to come to the front, then ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
  Q_OBJECT
public:
  // folder: where the lock and the socket live, a folder of the user's alone.
  explicit SingleInstance(const QString& folder);
  // This process is the user's only Trovadex. When it is not, the first has been asked to come to the front.
  bool first() const { return isFirst; }
  // When it is not: whether the first answered, so its window came to the front.
  bool firstAnswered() const { return answered; }

Q_SIGNALS:
  // Another start of the same user's asked for the window.
  void anotherStarted();

private:
  void listen(const QString& name);
  static bool askTheFirst(const QString& name);

  QLockFile lock;
  QLocalServer server;
  bool isFirst = true;
  bool answered = false;
};
