/*
 * Exercises Config's file storage: save writes a Config as JSON, load reads it back or gives
 * std::nullopt for anything that is not a whole configuration, and writeExampleIfMissing writes
 * defaults only where no file stands. init wipes the config folder before every test, so each one
 * starts with nothing on disk. Further tests check the owner-only modes of the file and folder,
 * that a directory in the file's place is never replaced, that non-finite minutes are refused, and
 * that a save cut short by a file-size limit leaves the previous file whole with nothing beside
 * it.
 */
#include "TestMain.h"
#include "config/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray fileContent()
{
    // A file that cannot be opened reads as empty bytes, which the tests compare like any other
    // content.
    QFile file(Config::fileURL());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFileContent(const QByteArray& bytes)
{
    // The folder is made first, because the file cannot be opened while its folder does not exist.
    QDir().mkpath(Config::folder());
    QFile file(Config::fileURL());
    // In a void helper QVERIFY returns only from the helper, after recording the failure.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

mode_t modeOf(const QString& path)
{
    // Zero-initialised so that a failing stat yields mode 0, which the comparisons then report as
    // a mismatch.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // The mask keeps the permission bits plus setuid, setgid and sticky and drops the file type,
    // so the result compares directly with 0600 or 0700.
    return info.st_mode & 07777;
}

// Lowers the soft file-size limit for the life of the object, so that writes past `bytes` fail even for
// root; SIGXFSZ is ignored so that the failure is an error, not a killed process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Were SIGXFSZ not ignored, exceeding the limit would kill the test process; ignored, the
        // write returns an error that save must handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit rlim_cur is lowered and the hard limit stays, which lets the
        // destructor raise the soft limit again.
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restoring both in the destructor confines the limit to the enclosing block, so later saves
    // have room again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limits as found at construction, which the destructor puts back.
    rlimit m_saved{};
    void (*m_oldHandler)(int);
};

// The key holds a slash, plus and equals signs, the currency is non-ASCII, and 2.5 minutes checks
// that a fraction survives the round trip.
const Config sample{.email = QStringLiteral("ada@example.com"), .apiKey = QStringLiteral("k/ey+1=="),
                    .refreshMinutes = 2.5, .currencySymbol = QStringLiteral("€")};

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void roundTrips_data();
    void roundTrips();
    void rejectsWhatIsNotAWholeConfiguration_data();
    void rejectsWhatIsNotAWholeConfiguration();
    void ignoresAndDropsUnknownMembers();
    void writesTheExampleOnlyWhereNothingStands();
    void keepsTheFileToItsOwner();
    void aFolderInPlaceOfTheFileIsNeverReplaced();
    void refusesANonFiniteInterval();
    void aWriteThatFailsPartWayLeavesTheOldFileWhole();
};

void TestConfig::init()
{
    // Removing the whole folder also undoes chmods and any directory left in the file's place by
    // earlier tests.
    QDir(Config::folder()).removeRecursively();
}

void TestConfig::roundTrips_data()
{
    QTest::addColumn<Config>("config");
    QTest::addRow("fractional minutes, slash in the key") << sample;
    QTest::addRow("whole minutes") << Config{sample.email, sample.apiKey, 60, QStringLiteral("$")};
    QTest::addRow("empty texts") << Config{QString(), QString(), 60, QString()};
    // Zero and negative minutes are stored as given; the one-minute floor belongs to the settings
    // window, not to Config.
    QTest::addRow("zero minutes") << Config{sample.email, sample.apiKey, 0, sample.currencySymbol};
    QTest::addRow("negative minutes") << Config{sample.email, sample.apiKey, -5, sample.currencySymbol};
    // Quotes and backslashes must be escaped in the JSON and restored on load, and 1e-3 checks
    // that a small fraction keeps its value.
    QTest::addRow("blanks and quotes") << Config{QStringLiteral("  "), QStringLiteral("a\"b\\c"), 1e-3,
                                                 QStringLiteral("CHF ")};
}

void TestConfig::roundTrips()
{
    QFETCH(Config, config);
    QVERIFY(Config::save(config));
    // Comparing as std::optional checks both that load succeeded and that every field matches.
    QCOMPARE(Config::load(), std::optional<Config>(config));
}

void TestConfig::rejectsWhatIsNotAWholeConfiguration_data()
{
    QTest::addColumn<QByteArray>("json");
    // A numeric string for the minutes is refused, so load does not convert between JSON types.
    QTest::addRow("minutes as a string")
        << QByteArray(R"({"apiKey":"k","currencySymbol":"€","email":"e","refreshMinutes":"60"})");
    // One missing member rejects the whole file; no member gets a default.
    QTest::addRow("no currency symbol") << QByteArray(R"({"apiKey":"k","email":"e","refreshMinutes":60})");
    QTest::addRow("null e-mail")
        << QByteArray(R"({"apiKey":"k","currencySymbol":"€","email":null,"refreshMinutes":60})");
    QTest::addRow("key as a number")
        << QByteArray(R"({"apiKey":5,"currencySymbol":"€","email":"e","refreshMinutes":60})");
    QTest::addRow("key names are case-sensitive")
        << QByteArray(R"({"apikey":"k","currencySymbol":"€","email":"e","refreshMinutes":60})");
    QTest::addRow("an array") << QByteArray(R"([{"apiKey":"k"}])");
    QTest::addRow("not JSON") << QByteArray("apiKey = k");
    // An empty file is refused, but because a file stands there the example is not written over
    // it.
    QTest::addRow("empty") << QByteArray();
}

void TestConfig::rejectsWhatIsNotAWholeConfiguration()
{
    QFETCH(QByteArray, json);
    writeFileContent(json);
    QCOMPARE(Config::load(), std::nullopt);
    // A file that fails to load still counts as present, so writeExampleIfMissing leaves it as it
    // was, byte for byte.
    Config::writeExampleIfMissing();
    QCOMPARE(fileContent(), json); // left as the user wrote it
}

void TestConfig::ignoresAndDropsUnknownMembers()
{
    // The unknown member does not stop the load, but Config has no place for it, so the next save
    // drops "theme".
    writeFileContent(R"({"apiKey":"k","currencySymbol":"€","email":"e","refreshMinutes":60,"theme":"dark"})");
    const std::optional<Config> loaded = Config::load();
    QCOMPARE(loaded, std::optional<Config>(Config{QStringLiteral("e"), QStringLiteral("k"), 60, QStringLiteral("€")}));
    QVERIFY(Config::save(*loaded));
    QVERIFY(!fileContent().contains("theme"));
}

void TestConfig::writesTheExampleOnlyWhereNothingStands()
{
    Config::writeExampleIfMissing();
    // The expected example has four-space indentation, keys in alphabetical order, a trailing
    // newline, empty e-mail and key, the euro sign and 60 as a plain integer.
    QCOMPARE(QString::fromUtf8(fileContent()), QStringLiteral("{\n"
                                                              "    \"apiKey\": \"\",\n"
                                                              "    \"currencySymbol\": \"€\",\n"
                                                              "    \"email\": \"\",\n"
                                                              "    \"refreshMinutes\": 60\n"
                                                              "}\n"));
    // The example loads as a valid Config, so what a first run writes can be read straight back.
    QCOMPARE(Config::load(), std::optional<Config>(Config{QString(), QString(), 60, QStringLiteral("€")}));

    QVERIFY(Config::save(sample));
    const QByteArray saved = fileContent();
    // With a saved file in place, writing the example again must not change a byte.
    Config::writeExampleIfMissing();
    QCOMPARE(fileContent(), saved);
}

void TestConfig::keepsTheFileToItsOwner()
{
    Config::writeExampleIfMissing();
    // The folder is made 0700 and the file 0600, so only the owner can read the stored API key.
    QCOMPARE(modeOf(Config::folder()), mode_t(0700));
    QCOMPARE(modeOf(Config::fileURL()), mode_t(0600));

    // A file that someone opened up is closed again by the next save.
    QVERIFY(::chmod(QFile::encodeName(Config::fileURL()).constData(), 0644) == 0);
    QVERIFY(Config::save(sample));
    QCOMPARE(modeOf(Config::fileURL()), mode_t(0600));

    // A folder the user made keeps its own mode.
    QDir(Config::folder()).removeRecursively();
    QVERIFY(QDir().mkpath(Config::folder()));
    ::chmod(QFile::encodeName(Config::folder()).constData(), 0755);
    QVERIFY(Config::save(sample));
    QCOMPARE(modeOf(Config::folder()), mode_t(0755));
    QCOMPARE(modeOf(Config::fileURL()), mode_t(0600));
}

void TestConfig::aFolderInPlaceOfTheFileIsNeverReplaced()
{
    // mkpath on the file's own path leaves a directory where config.json should be.
    QVERIFY(QDir().mkpath(Config::fileURL()));
    Config::writeExampleIfMissing();
    QVERIFY(QFileInfo(Config::fileURL()).isDir());
    QCOMPARE(Config::load(), std::nullopt);
    // save must fail here instead of removing the directory to put its file in place.
    QVERIFY(!Config::save(sample));
    QVERIFY(QFileInfo(Config::fileURL()).isDir());

    // A file bearing the folder's name: the folder cannot be made, the save fails.
    QDir(Config::folder()).removeRecursively();
    QFile blocker(Config::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!Config::save(sample));
    // QFile::remove is used because the blocker is a plain file, not a folder.
    QFile::remove(Config::folder());
}

void TestConfig::refusesANonFiniteInterval()
{
    QVERIFY(Config::save(sample));
    const QByteArray before = fileContent();
    // Infinity and NaN have no JSON form, so save returns false and the earlier file stays as it
    // was.
    for (double minutes : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        Config config = sample;
        config.refreshMinutes = minutes;
        QVERIFY(!Config::save(config));
        QCOMPARE(fileContent(), before);
    }
}

void TestConfig::aWriteThatFailsPartWayLeavesTheOldFileWhole()
{
    QVERIFY(Config::save(sample));
    const QByteArray before = fileContent();
    Config large = sample;
    // 64 * 1024 = 65536 characters make the JSON far bigger than the 4096-byte limit set below, so
    // the write fails part way.
    large.apiKey = QString(64 * 1024, u'k');
    {
        FileSizeLimit limit(4096);
        QVERIFY(!Config::save(large));
    }
    QCOMPARE(fileContent(), before);
    // Only config.json is left, hidden files included, so the failed save leaves no partial or
    // extra file behind.
    QCOMPARE(QDir(Config::folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("config.json")});
    // Once the limit's block has ended, the same large key saves and loads back, so the earlier
    // failure came from the limit alone.
    QVERIFY(Config::save(large)); // and with room again, it works
    QCOMPARE(Config::load(), std::optional<Config>(large));
}

SALDORA_TEST_MAIN(TestConfig)
#include "tst_config.moc"
