#include "TestMain.h"
#include "platform/NumberFormat.h"

#include <clocale>
#include <cstdio>
#include <random>

class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    void formatsAsC_data();
    void formatsAsC();
    void agreesWithPrintfOnRandomValues();
    void ignoresAnItalianLocale();
};

void TestNumberFormat::formatsAsC_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::addRow("rounds up") << 12.3456 << 2 << "12.35";
    QTest::addRow("stored below the tie") << 2.675 << 2 << "2.67";
    QTest::addRow("exact tie goes to even") << 0.125 << 2 << "0.12";
    QTest::addRow("zero") << 0.0 << 2 << "0.00";
    QTest::addRow("negative") << -3.5 << 2 << "-3.50";
    QTest::addRow("negative rounding to zero") << -0.001 << 2 << "-0.00";
    QTest::addRow("no grouping") << 1234567.891 << 2 << "1234567.89";
    QTest::addRow("five decimals") << 12.345678 << 5 << "12.34568";
    QTest::addRow("huge") << 1e20 << 2 << "100000000000000000000.00";
    QTest::addRow("largest double")
        << 1.7976931348623157e308 << 0
        << "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540"
           "458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133"
           "942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368";
}

void TestNumberFormat::formatsAsC()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(platform::formatFixed(value, decimals), expected);
}

void TestNumberFormat::agreesWithPrintfOnRandomValues()
{
    QVERIFY(std::setlocale(LC_NUMERIC, "C"));
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> values(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        const double value = values(random);
        for (int decimals : {2, 5}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            QCOMPARE(platform::formatFixed(value, decimals), QString::fromLatin1(expected));
        }
    }
}

void TestNumberFormat::ignoresAnItalianLocale()
{
    const char* italian = std::setlocale(LC_ALL, "it_IT.UTF-8");
    QVERIFY2(italian, "the it_IT.UTF-8 locale is not installed (the test command generates it)");
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
    char c[64];
    std::snprintf(c, sizeof c, "%.2f", 12.3456);
    QCOMPARE(QByteArray(c), QByteArray("12,35")); // what the C library would now print

    QCOMPARE(platform::formatFixed(12.3456, 2), QStringLiteral("12.35"));
    QCOMPARE(platform::formatFixed(1234567.891, 2), QStringLiteral("1234567.89"));
    QCOMPARE(platform::formatFixed(12.345678, 5), QStringLiteral("12.34568"));
    std::setlocale(LC_ALL, "C");
}

SALDORA_TEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
