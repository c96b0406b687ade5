#include "TestMain.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void downloadsFolderIsMadeWhenMissing();
    void downloadsFolderFallsBackToTheHomeFolder();
};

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
    QFile file(blocked); // a file where the folder should be
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(platform::downloadsFolder(), QDir::homePath());
    QVERIFY(QFile::remove(blocked));
}

SALDORA_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
