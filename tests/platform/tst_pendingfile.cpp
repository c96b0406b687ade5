/*
 * Tests PendingFile, which collects appended bytes in a temporary file inside a folder and later
 * puts them under a final name with place. Each test runs once per Kind through the shared
 * kinds_data table. With unnamedWherePossible no directory entry may appear while writing; with
 * hiddenPart exactly one dot-prefixed name ending in .part shows up. Each test follows the order
 * create, append, optionally place, then reset. After reset the folder must hold only what place
 * put there, and a failed place or create leaves no stray files.
 */
#include "TestMain.h"
#include "platform/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using platform::PendingFile;

namespace {

QStringList everythingIn(const QString& folder)
{
    // Hidden and system entries are included so a dot-named part file still shows up; . and .. are
    // left out so an empty folder gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A sentinel instead of empty bytes keeps an unreadable file from comparing equal to an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Lets the enum serve as a QTest data column that QFETCH can read.
Q_DECLARE_METATYPE(PendingFile::Kind)

class TestPendingFile : public QObject
{
    Q_OBJECT
private slots:
    void kinds_data();
    void aFileWithoutANameLeavesNoTrace();
    // The three data functions reuse one table, so each test runs once per kind.
    void aFileWithoutANameLeavesNoTrace_data() { kinds_data(); }
    void placingGivesTheNameAndTheMode();
    void placingGivesTheNameAndTheMode_data() { kinds_data(); }
    void placingNeverReplacesAFile();
    void placingNeverReplacesAFile_data() { kinds_data(); }
    void aFolderThatCannotHoldFilesIsAnError();
};

void TestPendingFile::kinds_data()
{
    QTest::addColumn<PendingFile::Kind>("kind");
    QTest::addRow("unnamed") << PendingFile::Kind::unnamedWherePossible;
    QTest::addRow("hidden part") << PendingFile::Kind::hiddenPart;
}

void TestPendingFile::aFileWithoutANameLeavesNoTrace()
{
    QFETCH(PendingFile::Kind, kind);
    QTemporaryDir folder;
    QString error;
    auto file = PendingFile::create(folder.path(), &error, kind);
    QVERIFY2(file, qPrintable(error));
    QVERIFY(file->append("partial", 7, &error));
    if (kind == PendingFile::Kind::unnamedWherePossible) {
        QCOMPARE(everythingIn(folder.path()), QStringList()); // not even while it is written
    } else {
        const QStringList names = everythingIn(folder.path());
        QCOMPARE(names.size(), 1);
        QVERIFY2(names[0].startsWith(QLatin1Char('.')) && names[0].endsWith(QLatin1String(".part")),
                 qPrintable(names[0]));
    }
    // Destroying the PendingFile without place must remove the .part file of the hidden kind as
    // well as the unnamed data.
    file.reset();
    QCOMPARE(everythingIn(folder.path()), QStringList());
}

void TestPendingFile::placingGivesTheNameAndTheMode()
{
    QFETCH(PendingFile::Kind, kind);
    QTemporaryDir folder;
    QString error;
    // umask returns the previous mask, which is restored right after create so later tests see the
    // usual mask.
    const mode_t umask = ::umask(0077); // whatever the temporary file had, the placed one is 0644
    auto file = PendingFile::create(folder.path(), &error, kind);
    ::umask(umask);
    QVERIFY(file);
    QVERIFY(file->append("disk ", 5, &error));
    QVERIFY(file->append("image", 5, &error));
    const QString target = folder.filePath(QStringLiteral("Image.dmg"));
    QVERIFY2(file->place(target, 0644, &error), qPrintable(error));
    file.reset();

    QCOMPARE(everythingIn(folder.path()), QStringList{QStringLiteral("Image.dmg")});
    QCOMPARE(contentOf(target), QByteArray("disk image"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps only permission, setuid, setgid and
    // sticky bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
}

void TestPendingFile::placingNeverReplacesAFile()
{
    QFETCH(PendingFile::Kind, kind);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Image.dmg"));
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    QString error;
    auto file = PendingFile::create(folder.path(), &error, kind);
    QVERIFY(file);
    QVERIFY(file->append("new", 3, &error));
    // place must refuse to overwrite, report this exact error text, and leave the old content
    // untouched.
    QVERIFY(!file->place(target, 0644, &error));
    QCOMPARE(error, QStringLiteral("Esiste già un file con lo stesso nome."));
    file.reset();
    QCOMPARE(contentOf(target), QByteArray("keep me"));
    QCOMPARE(everythingIn(folder.path()), QStringList{QStringLiteral("Image.dmg")});
}

void TestPendingFile::aFolderThatCannotHoldFilesIsAnError()
{
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Both kinds must fail on a regular file used as a folder and on a folder that does not exist;
    // only the first case checks that an error text is set.
    for (const auto kind : {PendingFile::Kind::unnamedWherePossible, PendingFile::Kind::hiddenPart}) {
        QString error;
        QVERIFY(!PendingFile::create(notAFolder, &error, kind));
        QVERIFY(!error.isEmpty());
        QVERIFY(!PendingFile::create(folder.filePath(QStringLiteral("missing")), &error, kind));
    }
    // No part file is left behind by any of the failed creations.
    QCOMPARE(everythingIn(folder.path()), QStringList{QStringLiteral("file")});
}

SALDORA_TEST_MAIN(TestPendingFile)
#include "tst_pendingfile.moc"
