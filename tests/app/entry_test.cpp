// The real program's start, as another process of the same user sees it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Started on an X display without a session bus, libdbus starts dbus-launch and dbus-daemon while the application
// object is made, with the program's environment, and they live as long as the session: the account must be gone
// from it by then, and from the starting block /proc shows. A key log file asked for in SSLKEYLOGFILE is neither
// opened (libcurl would write the token call's TLS secrets to it) nor handed on, and the log says so.
TEST(Entry, TheAccountAndTheKeyLogAreGoneBeforeTheApplicationObjectIsMade) {
  QTemporaryDir folder;
  const QString report = folder.filePath("spy"), keyLog = folder.filePath("tls-keys.log");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_PLUGIN_PATH", TROVADEX_TEST_PLUGINS);
  environment.insert("QT_QPA_GENERIC_PLUGINS", "environmentspy:" + report);
  environment.insert("TROVADEX_CONFIG", folder.filePath("none.conf"));
  environment.insert("TROVADEX_APP_ID", "APP-STAYS");
  environment.insert("TROVADEX_CERT_ID", "CERT-MADE-UP-5521");
  environment.insert("TROVADEX_AUTH_TOKEN", "TOKEN-MADE-UP-5521");
  environment.insert("SSLKEYLOGFILE", keyLog);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(TROVADEX_PROGRAM, QStringList());
  ASSERT_TRUE(program.waitForFinished(60000));
  const QByteArray printed = program.readAllStandardError() + program.readAllStandardOutput();
  ASSERT_EQ(program.exitCode(), 42) << "the spy did not run: " << printed.toStdString();
  for (const char* seen : {".block", ".child"}) {
    const QByteArray environ = contentOf(report + seen);
    SCOPED_TRACE(seen);
    EXPECT_TRUE(environ.contains("TROVADEX_APP_ID=APP-STAYS")); // not a secret: eBay shows it in every link
    EXPECT_FALSE(environ.contains("5521"));
  }
  EXPECT_FALSE(contentOf(report + ".child").contains("SSLKEYLOGFILE"));
  EXPECT_FALSE(QFile::exists(keyLog));
  EXPECT_TRUE(printed.contains("SSLKEYLOGFILE is ignored")) << printed.toStdString();
}

// A start that cannot take the lock in its data folder cannot know of another Trovadex of the same folder: it
// says so, in a box and on stderr, and does not go on to a window beside the other. The box waits for the user,
// so the test ends the program once the words are out.
TEST(Entry, AStartThatCannotTakeTheLockDoesNotRun) {
  QTemporaryDir folder;
  const QString data = folder.filePath("data"), runtime = folder.filePath("runtime");
  ASSERT_TRUE(QDir().mkpath(data + "/Halvern") && QDir().mkpath(runtime));
  for (const QString& own : {data + "/Halvern", runtime})
    ASSERT_TRUE(
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  const QString lock = data + "/Halvern/trovadex.lock";
  ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_DATA_HOME", data);
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.insert("TROVADEX_CONFIG", folder.filePath("none.conf"));
  environment.insert("QT_LOGGING_RULES", "trovadex.status.debug=true");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(TROVADEX_PROGRAM, QStringList());
  const QByteArray refusal = "trovadex: Trovadex cannot start: it cannot use the lock file " +
                             QFile::encodeName(lock) + " (it is not a plain file)";
  QByteArray printed;
  for (int waited = 0; waited < 600 && !printed.contains(refusal) && program.state() != QProcess::NotRunning;
       ++waited) {
    program.waitForReadyRead(100);
    printed += program.readAllStandardError();
  }
  program.kill();
  program.waitForFinished(10000);
  printed += program.readAllStandardError();
  EXPECT_TRUE(printed.contains(refusal)) << printed.toStdString();
  EXPECT_FALSE(printed.contains("trovadex.status")) << printed.toStdString();
}
