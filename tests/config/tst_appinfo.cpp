#include "TestMain.h"
#include "config/AppInfo.h"
#include "platform/InfoDictionary.h"

class TestAppInfo : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void embeddedDictionaryNamesThisBuild();
    void textsFallBackWhenMissingOrNotTexts_data();
    void textsFallBackWhenMissingOrNotTexts();
    void buildReadsAWholeDecimalIntegerOnly_data();
    void buildReadsAWholeDecimalIntegerOnly();
    void everyReadSeesTheDictionaryAgain();
};

void TestAppInfo::cleanup()
{
    // Without this reset, a dictionary set by one test would carry into the next, and
    // embeddedDictionaryNamesThisBuild would read it instead of the embedded one.
    platform::setInfoDictionaryForTesting(std::nullopt);
}

void TestAppInfo::embeddedDictionaryNamesThisBuild()
{
    QCOMPARE(AppInfo::name(), QStringLiteral("Saldora Credit"));
    QCOMPARE(AppInfo::version(), QStringLiteral(SALDORA_EXPECTED_VERSION));
    // The build is compared as decimal text so that it can be matched against the string macro.
    QCOMPARE(QString::number(AppInfo::build()), QStringLiteral(SALDORA_EXPECTED_BUILD));
    QCOMPARE(AppInfo::copyright(), QStringLiteral(SALDORA_EXPECTED_COPYRIGHT));
}

void TestAppInfo::textsFallBackWhenMissingOrNotTexts_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("copyright");
    QTest::addRow("no keys") << QByteArray("{}") << "Saldora Credit" << "0" << "";
    // The JSON lacks its closing brace, so the whole dictionary is unreadable and even the name it
    // holds is not used.
    QTest::addRow("dictionary not readable") << QByteArray("{\"CFBundleName\": \"X\"") << "Saldora Credit"
                                             << "0" << "";
    // JSON numbers are not converted to text: 7 does not become the name, and 1.2 does not become
    // the version.
    QTest::addRow("numbers where texts belong")
        << QByteArray(R"({"CFBundleName": 7, "CFBundleShortVersionString": 1.2,)"
                      R"( "NSHumanReadableCopyright": 2026})")
        << "Saldora Credit" << "0" << "";
    QTest::addRow("nulls and other kinds")
        << QByteArray(R"({"CFBundleName": null, "CFBundleShortVersionString": ["1"],)"
                      R"( "NSHumanReadableCopyright": {}})")
        << "Saldora Credit" << "0" << "";
    // An empty string is still a string, so it comes back as is; the fallback depends on the JSON
    // type, not on the content.
    QTest::addRow("empty texts stay empty")
        << QByteArray(R"({"CFBundleName": "", "CFBundleShortVersionString": "",)"
                      R"( "NSHumanReadableCopyright": ""})")
        << "" << "" << "";
    // Surrounding blanks and non-ASCII characters pass through untrimmed and unaltered.
    QTest::addRow("texts as they are")
        << QByteArray(R"({"CFBundleName": " Saldora Beta ", "CFBundleShortVersionString": "2.0-rc1",)"
                      R"( "NSHumanReadableCopyright": "© 2026 Saldora — tutti i diritti"})")
        << " Saldora Beta " << "2.0-rc1" << "© 2026 Saldora — tutti i diritti";
}

void TestAppInfo::textsFallBackWhenMissingOrNotTexts()
{
    QFETCH(QByteArray, dictionary);
    // The raw bytes are installed unparsed, so malformed rows reach AppInfo's own parsing.
    platform::setInfoDictionaryForTesting(dictionary);
    QTEST(AppInfo::name(), "name");
    QTEST(AppInfo::version(), "version");
    QTEST(AppInfo::copyright(), "copyright");
}

void TestAppInfo::buildReadsAWholeDecimalIntegerOnly_data()
{
    QTest::addColumn<QByteArray>("value"); // the JSON value of CFBundleVersion; empty: no key
    QTest::addColumn<qint64>("build");
    QTest::addRow("42") << QByteArray(R"("42")") << qint64(42);
    // A leading plus sign is accepted and dropped; "007" likewise reads as 7.
    QTest::addRow("plus sign") << QByteArray(R"("+7")") << qint64(7);
    QTest::addRow("minus sign") << QByteArray(R"("-3")") << qint64(-3);
    QTest::addRow("leading zeros") << QByteArray(R"("007")") << qint64(7);
    // The qint64 limits are read exactly, and one past either limit gives 0 instead of wrapping or
    // clamping.
    QTest::addRow("largest") << QByteArray(R"("9223372036854775807")") << std::numeric_limits<qint64>::max();
    QTest::addRow("smallest") << QByteArray(R"("-9223372036854775808")")
                              << std::numeric_limits<qint64>::min();
    QTest::addRow("one above the largest") << QByteArray(R"("9223372036854775808")") << qint64(0);
    QTest::addRow("one below the smallest") << QByteArray(R"("-9223372036854775809")") << qint64(0);
    // Anything other than an optional sign followed only by ASCII digits gives 0, so "1.2.3" is
    // not read partly as 1.
    QTest::addRow("point") << QByteArray(R"("1.2")") << qint64(0);
    QTest::addRow("dotted version") << QByteArray(R"("1.2.3")") << qint64(0);
    QTest::addRow("blank before") << QByteArray(R"(" 5")") << qint64(0);
    QTest::addRow("blank after") << QByteArray(R"("5 ")") << qint64(0);
    QTest::addRow("letter after") << QByteArray(R"("12a")") << qint64(0);
    QTest::addRow("lone plus") << QByteArray(R"("+")") << qint64(0);
    QTest::addRow("lone minus") << QByteArray(R"("-")") << qint64(0);
    QTest::addRow("two signs") << QByteArray(R"("+-3")") << qint64(0);
    QTest::addRow("two numbers") << QByteArray(R"("1 2")") << qint64(0);
    // Digits outside ASCII are not read as a number.
    QTest::addRow("non-ASCII digits") << QByteArray(R"("\u0664\u0662")") << qint64(0);
    QTest::addRow("empty") << QByteArray(R"("")") << qint64(0);
    // A JSON number in place of a string gives 0, even though 42 is a valid integer.
    QTest::addRow("a number, not a text") << QByteArray("42") << qint64(0);
    QTest::addRow("no key") << QByteArray() << qint64(0);
}

void TestAppInfo::buildReadsAWholeDecimalIntegerOnly()
{
    QFETCH(QByteArray, value);
    // An empty value stands for the missing key and installs "{}". Otherwise the value is spliced
    // in as CFBundleVersion's JSON value, e.g. the quoted "42" gives {"CFBundleVersion": "42"}.
    platform::setInfoDictionaryForTesting(value.isEmpty() ? QByteArray("{}")
                                                          : "{\"CFBundleVersion\": " + value + '}');
    QTEST(AppInfo::build(), "build");
}

void TestAppInfo::everyReadSeesTheDictionaryAgain()
{
    // Two dictionaries are installed without a cleanup between them, which checks that version
    // reads the current dictionary instead of a value kept from the first call.
    platform::setInfoDictionaryForTesting(QByteArray(R"({"CFBundleShortVersionString": "1.0"})"));
    QCOMPARE(AppInfo::version(), QStringLiteral("1.0"));
    platform::setInfoDictionaryForTesting(QByteArray(R"({"CFBundleShortVersionString": "2.0"})"));
    QCOMPARE(AppInfo::version(), QStringLiteral("2.0"));
}

SALDORA_TEST_MAIN(TestAppInfo)
#include "tst_appinfo.moc"
