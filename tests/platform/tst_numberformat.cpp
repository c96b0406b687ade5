/*
 * Checks that platform's number formatting and parsing follow C-locale printf and strtod whatever
 * locale the process has set. formatFixed is compared with a table of rounding cases and with
 * snprintf on 20000 seeded random values. formatShortest is checked by table and by round-tripping
 * random bit patterns through parseDouble. parseDouble accepts strtod syntax only when the whole
 * text is consumed and the value is finite or an explicit inf or nan. The Italian-locale tests
 * switch to it_IT.UTF-8 and reset to C at the end.
 */
#include "TestMain.h"
#include "platform/NumberFormat.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>

class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    void formatsAsC_data();
    void formatsAsC();
    void agreesWithPrintfOnRandomValues();
    void ignoresAnItalianLocale();

    void writesTheShortestForm_data();
    void writesTheShortestForm();
    void shortestFormReadsBack();
    void readsAsC_data();
    void readsAsC();
    void readsNaNInAnyCase();
    void readsAPointUnderAnItalianLocale();
};

void TestNumberFormat::formatsAsC_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::addRow("rounds up") << 12.3456 << 2 << "12.35";
    // 2.675 is stored slightly below 2.675, so it rounds down to 2.67; 0.125 is exact in binary,
    // and the tie goes to the even digit, giving 0.12.
    QTest::addRow("stored below the tie") << 2.675 << 2 << "2.67";
    QTest::addRow("exact tie goes to even") << 0.125 << 2 << "0.12";
    QTest::addRow("zero") << 0.0 << 2 << "0.00";
    QTest::addRow("negative") << -3.5 << 2 << "-3.50";
    // The sign survives rounding to zero, as in printf.
    QTest::addRow("negative rounding to zero") << -0.001 << 2 << "-0.00";
    QTest::addRow("no grouping") << 1234567.891 << 2 << "1234567.89";
    QTest::addRow("five decimals") << 12.345678 << 5 << "12.34568";
    QTest::addRow("huge") << 1e20 << 2 << "100000000000000000000.00";
    // The largest double with no decimals prints every digit of its exact integer value.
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
    // The reference snprintf needs the C numeric locale to print a point; seed 42 makes the 20000
    // values in ±1e7 the same on every run.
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
    // setlocale returns null when the locale is not installed, which fails the test.
    const char* italian = std::setlocale(LC_ALL, "it_IT.UTF-8");
    QVERIFY2(italian, "the it_IT.UTF-8 locale is not installed (the test command generates it)");
    // Confirms the locale really uses a comma before checking that formatFixed ignores it.
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
    char c[64];
    std::snprintf(c, sizeof c, "%.2f", 12.3456);
    QCOMPARE(QByteArray(c), QByteArray("12,35")); // what the C library would now print

    QCOMPARE(platform::formatFixed(12.3456, 2), QStringLiteral("12.35"));
    QCOMPARE(platform::formatFixed(1234567.891, 2), QStringLiteral("1234567.89"));
    QCOMPARE(platform::formatFixed(12.345678, 5), QStringLiteral("12.34568"));
    std::setlocale(LC_ALL, "C");
}

void TestNumberFormat::writesTheShortestForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::addRow("whole") << 60.0 << "60.0";
    QTest::addRow("fraction") << 2.5 << "2.5";
    QTest::addRow("one tenth") << 0.1 << "0.1";
    QTest::addRow("a third") << 1.0 / 3 << "0.3333333333333333";
    QTest::addRow("zero") << 0.0 << "0.0";
    QTest::addRow("negative zero") << -0.0 << "-0.0";
    QTest::addRow("negative") << -1.5 << "-1.5";
    QTest::addRow("no grouping") << 1234567.0 << "1234567.0";
    QTest::addRow("small, still plain") << 0.0001 << "0.0001";
    // Below 0.0001 the form switches to an exponent with a sign and at least two digits.
    QTest::addRow("smaller, exponent") << 0.00001 << "1e-05";
    QTest::addRow("largest plain whole") << 9007199254740991.0 << "9007199254740991.0";
    // 2^53 - 1 is the largest whole value written plainly; from 2^53 on an exponent is used.
    QTest::addRow("2^53, exponent") << 9007199254740992.0 << "9.007199254740992e+15";
    QTest::addRow("huge") << 1e20 << "1e+20";
    QTest::addRow("smallest subnormal") << 5e-324 << "5e-324";
    QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    QTest::addRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf";
    QTest::addRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
}

void TestNumberFormat::writesTheShortestForm()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::formatShortest(value), expected);
}

void TestNumberFormat::shortestFormReadsBack()
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Any 64-bit pattern reinterpreted as a double, so every exponent range is sampled.
        const double value = std::bit_cast<double>(random());
        // The C library reports subnormals as a range error, so only normal numbers read back.
        if (!std::isnormal(value))
            continue;
        const QString text = platform::formatShortest(value);
        const std::optional<double> back = platform::parseDouble(text);
        QVERIFY2(back, qPrintable(text));
        // Bits are compared, so the round trip must be exact, not merely equal within rounding.
        QCOMPARE(std::bit_cast<quint64>(*back), std::bit_cast<quint64>(value));
    }
}

void TestNumberFormat::readsAsC_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    const std::optional<double> none;
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addRow("whole") << "5" << std::optional(5.0);
    QTest::addRow("decimal point") << "1.5" << std::optional(1.5);
    // A point with no digits on one side is accepted, as strtod does.
    QTest::addRow("point without digits after") << "1." << std::optional(1.0);
    QTest::addRow("point without digits before") << ".5" << std::optional(0.5);
    QTest::addRow("plus sign") << "+2" << std::optional(2.0);
    QTest::addRow("minus sign") << "-2" << std::optional(-2.0);
    QTest::addRow("exponent") << "1e1" << std::optional(10.0);
    QTest::addRow("negative exponent") << "25E-1" << std::optional(2.5);
    // Hexadecimal floats, with or without a binary exponent, are read as strtod reads them.
    QTest::addRow("hexadecimal") << "0x10" << std::optional(16.0);
    QTest::addRow("hexadecimal with exponent") << "0x1p-1" << std::optional(0.5);
    QTest::addRow("inf") << "inf" << std::optional(inf);
    QTest::addRow("INFINITY") << "INFINITY" << std::optional(inf);
    QTest::addRow("negative inf") << "-Inf" << std::optional(-inf);
    QTest::addRow("empty") << "" << none;
    // Unlike strtod, leading whitespace of any kind is rejected.
    QTest::addRow("leading space") << " 5" << none;
    QTest::addRow("leading tab") << "\t5" << none;
    QTest::addRow("leading line feed") << "\n5" << none;
    QTest::addRow("leading vertical tab") << "\v5" << none;
    QTest::addRow("leading form feed") << "\f5" << none;
    QTest::addRow("leading carriage return") << "\r5" << none;
    QTest::addRow("trailing space") << "5 " << none;
    QTest::addRow("trailing newline") << "5\n" << none;
    QTest::addRow("a comma is not a point") << "1,5" << none;
    QTest::addRow("two points") << "1.5.2" << none;
    QTest::addRow("a word") << "abc" << none;
    QTest::addRow("digits then a word") << "5min" << none;
    QTest::addRow("a sign alone") << "-" << none;
    QTest::addRow("an exponent without digits") << "1e" << none;
    // The whole text must be consumed, so reading cannot stop at an embedded NUL.
    QTest::addRow("an embedded NUL") << QString(QStringLiteral("5") + QChar(0) + QStringLiteral("1")) << none;
    // Only ASCII digits and no other spacing characters are accepted.
    QTest::addRow("non-ASCII digit") << "\u0665" << none;
    QTest::addRow("no-break space before") << "\u00a05" << none;
    // Overflow to infinity and underflow to zero are rejected rather than returned.
    QTest::addRow("overflow") << "1e400" << none;
    QTest::addRow("negative overflow") << "-1e400" << none;
    QTest::addRow("underflow to zero") << "1e-400" << none;
}

void TestNumberFormat::readsAsC()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(platform::parseDouble(text), expected);
}

void TestNumberFormat::readsNaNInAnyCase()
{
    // NaN is accepted in any case, with a sign, and in the nan(...) form; "nanx" fails because
    // text is left over.
    for (const QString& text : {QStringLiteral("nan"), QStringLiteral("NaN"), QStringLiteral("-NAN"),
                                QStringLiteral("nan(12)")}) {
        const std::optional<double> value = platform::parseDouble(text);
        QVERIFY2(value && std::isnan(*value), qPrintable(text));
    }
    QCOMPARE(platform::parseDouble(QStringLiteral("nanx")), std::optional<double>());
}

void TestNumberFormat::readsAPointUnderAnItalianLocale()
{
    const char* italian = std::setlocale(LC_ALL, "it_IT.UTF-8");
    QVERIFY2(italian, "the it_IT.UTF-8 locale is not installed (the test command generates it)");
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
    // Under this locale strtod reads a comma, while parseDouble below still reads only a point and
    // rejects the comma.
    QCOMPARE(std::strtod("1,5", nullptr), 1.5); // what the C library would now read

    QCOMPARE(platform::parseDouble(QStringLiteral("1.5")), std::optional(1.5));
    QCOMPARE(platform::parseDouble(QStringLiteral("1,5")), std::optional<double>());
    // 0x1.8p1 is 1.5 × 2 = 3, so hexadecimal fractions also use the point.
    QCOMPARE(platform::parseDouble(QStringLiteral("0x1.8p1")), std::optional(3.0));
    // formatShortest also keeps the point under this locale.
    QCOMPARE(platform::formatShortest(2.5), QStringLiteral("2.5"));
    std::setlocale(LC_ALL, "C");
}

SALDORA_TEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
