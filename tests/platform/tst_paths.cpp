/*
 * Checks two path helpers. withHomeAsTilde is fed rows of a path, a home folder and the text
 * expected back. downloadsFolder is run against the real home folder of the test process. The rows
 * fix what counts as inside home: the home folder itself, or something below it at a slash
 * boundary, compared case-sensitively. An empty or root home leaves every path as it is. Both
 * downloads tests delete whatever is at ~/Downloads first, so they change the home of whoever runs
 * them.
 */
#include "TestMain.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void writesTheHomeFolderAsTilde_data();
    void writesTheHomeFolderAsTilde();
    void downloadsFolderIsMadeWhenMissing();
    void downloadsFolderFallsBackToTheHomeFolder();
};

void TestPaths::writesTheHomeFolderAsTilde_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::addRow("inside home") << "/home/al/.config/Saldora Credit"
                                 << "/home/al"
                                 << "~/.config/Saldora Credit";
    QTest::addRow("home itself") << "/home/al"
                                 << "/home/al"
                                 << "~";
    // The trailing slash of the path survives: home itself written with a slash becomes ~/ rather
    // than ~.
    QTest::addRow("home itself, with a slash") << "/home/al/"
                                               << "/home/al"
                                               << "~/";
    // A trailing slash on the home folder is ignored when matching, so /home/al/ still turns
    // /home/al/.config into ~/.config.
    QTest::addRow("home written with a slash") << "/home/al/.config"
                                               << "/home/al/"
                                               << "~/.config";
    // This path shares the text /home/al but has no slash after it, so a plain prefix test would
    // give ~ice/.config; the expected value rules that out.
    QTest::addRow("a sibling that starts like home") << "/home/alice/.config"
                                                     << "/home/al"
                                                     << "/home/alice/.config";
    QTest::addRow("home's parent") << "/home"
                                   << "/home/al"
                                   << "/home";
    QTest::addRow("outside home") << "/srv/config/Saldora Credit"
                                  << "/home/al"
                                  << "/srv/config/Saldora Credit";
    QTest::addRow("home in the middle") << "/mnt/home/al/x"
                                        << "/home/al"
                                        << "/mnt/home/al/x";
    // Matching is case-sensitive: a differently cased home is not home.
    QTest::addRow("another case") << "/Home/Al/.config"
                                  << "/home/al"
                                  << "/Home/Al/.config";
    QTest::addRow("spaces in home") << "/home/a l/.config"
                                    << "/home/a l"
                                    << "~/.config";
    // With home at the root, every absolute path would be below it, yet the expected text keeps
    // /etc/x whole.
    QTest::addRow("home is the root") << "/etc/x"
                                      << "/"
                                      << "/etc/x";
    QTest::addRow("no home") << "/etc/x"
                             << ""
                             << "/etc/x";
}

void TestPaths::writesTheHomeFolderAsTilde()
{
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(platform::withHomeAsTilde(path, home), expected);
}

// Removes any existing ~/Downloads so downloadsFolder has to create it; the returned path is
// compared as exact text, home path plus /Downloads.
void TestPaths::downloadsFolderIsMadeWhenMissing()
{
    const QString expected = QDir::homePath() + QStringLiteral("/Downloads");
    QDir(expected).removeRecursively();
    QCOMPARE(platform::downloadsFolder(), expected);
    QVERIFY(QFileInfo(expected).isDir());
}

void TestPaths::downloadsFolderFallsBackToTheHomeFolder()
{
    const QString blocked = QDir::homePath() + QStringLiteral("/Downloads");
    QDir(blocked).removeRecursively();
    // The plain file stops the folder from being made, and the expected result is then the home
    // folder itself; it is removed at the end, leaving ~/Downloads absent.
    QFile file(blocked); // a file where the folder should be
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(platform::downloadsFolder(), QDir::homePath());
    QVERIFY(QFile::remove(blocked));
}

SALDORA_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
