/*
 * Tests two hex SHA-256 helpers. sha256Hex works over bytes in memory. sha256HexOfFile works over
 * an open file descriptor and gives no value when the descriptor cannot be read. File results are
 * checked against QCryptographicHash over the same bytes written to a temporary file.
 */
#include "TestMain.h"
#include "platform/Sha256.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

class TestSha256 : public QObject
{
    Q_OBJECT
private slots:
    void knownDigests_data();
    void knownDigests();
    void aFileHashesAsItsBytes_data();
    void aFileHashesAsItsBytes();
    void aFileThatCannotBeReadHasNoDigest();
};

void TestSha256::knownDigests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("digest");
    // Fixed expected digests, in lowercase hex, for the empty input and for abc.
    QTest::addRow("empty") << QByteArray()
                           << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    QTest::addRow("abc") << QByteArray("abc")
                         << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
}

void TestSha256::knownDigests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, digest);
    QCOMPARE(platform::sha256Hex(bytes), digest);
}

void TestSha256::aFileHashesAsItsBytes_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addRow("empty") << qsizetype(0);
    QTest::addRow("one byte") << qsizetype(1);
    // Sizes are chosen around 16 KiB blocks: none, one byte, exactly one block, five blocks plus 7
    // bytes, and several megabytes with an odd tail, covering both full and partial final reads.
    QTest::addRow("exactly one block") << qsizetype(16 * 1024);
    QTest::addRow("blocks and a tail") << qsizetype(5 * 16 * 1024 + 7);
    QTest::addRow("several megabytes") << qsizetype(3 * 1024 * 1024 + 4097);
}

void TestSha256::aFileHashesAsItsBytes()
{
    QFETCH(qsizetype, size);
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed 7 gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write(bytes), size);
    // Flushing moves Qt's buffered bytes to the descriptor; without it the handle could hold fewer
    // bytes than were written.
    QVERIFY(file.flush());
    // The reading position does not matter: the whole file is hashed.
    const std::optional<QString> digest = platform::sha256HexOfFile(file.handle());
    QVERIFY(digest);
    const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    QCOMPARE(*digest, QString::fromLatin1(expected));
}

void TestSha256::aFileThatCannotBeReadHasNoDigest()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("content");
    file.close();
    // The same file is opened write-only, so reading through this descriptor fails; that must give
    // nullopt rather than a digest of nothing.
    const int writeOnly = ::open(QFile::encodeName(file.fileName()).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(writeOnly >= 0);
    QCOMPARE(platform::sha256HexOfFile(writeOnly), std::nullopt);
    ::close(writeOnly);
}

SALDORA_TEST_MAIN(TestSha256)
#include "tst_sha256.moc"
