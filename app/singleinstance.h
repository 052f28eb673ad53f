#pragma once
// One Trovadex per data folder: two would overwrite each other's searches and memory of the items seen. The first
// start holds a lock in the data folder itself, whatever session it runs in (a desktop, an ssh login and cron each
// have a runtime folder of their own), and listens in the user's runtime folder; a second start asks it to come to
// the front, then ends.
#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
  Q_OBJECT
public:
  // dataFolder: the program's real data folder, already made the user's alone (makePrivateFolder). runtimeFolder:
  // the user's runtime folder, where the first listens; empty when there is none of the user's, and then a second
  // start cannot reach the first.
  SingleInstance(const QString& dataFolder, const QString& runtimeFolder);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // This process is the only Trovadex of the data folder. When it is not, the first has been asked to come to the
  // front.
  bool first() const { return isFirst; }
  // When it is not: whether the first answered, so its window came to the front.
  bool firstAnswered() const { return answered; }
  // Why the lock could not be taken, in words for the user (what went wrong, and what to do): this start cannot
  // know of another and must end. Empty when the lock was taken, or another Trovadex holds it.
  QString lockProblem() const { return problem; }

Q_SIGNALS:
  // Another start of the same data folder asked for the window.
  void anotherStarted();

private:
  void listen(const QString& name);
  static bool askTheFirst(const QString& name);

  int lock = -1;
  QLocalServer server;
  bool isFirst = true;
  bool answered = false;
  QString problem;
};
