#include "platform/NumberFormat.h"

#include <QLocale>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>

namespace platform {

namespace {

// The "C" locale as an object of its own, so that reading never depends on the process locale (a Qt
// application switches the C library to the user's locale at start).
locale_t cLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Where the exponent form begins; below 2^53 every whole number is exact.
constexpr double smallestPlain = 1e-4;
constexpr double largestPlain = 9007199254740992.0;

} // namespace

QString formatFixed(double value, int decimals)
{
    // Large enough for the widest double (309 digits) plus sign, point and decimals.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString formatShortest(double value)
{
    const double magnitude = std::fabs(value);
    const bool plain = value == 0 || (magnitude >= smallestPlain && magnitude < largestPlain);
    // Plain forms stay within 2^53 (16 digits) or carry at most 4 zeros before 17 significant digits.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    if (result.ec != std::errc())
        return {};
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (plain && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> parseDouble(const QString& text)
{
    static constexpr std::string_view leadingBlanks = " \t\n\v\f\r";
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || leadingBlanks.find(bytes.front()) != std::string_view::npos)
        return std::nullopt;
    const locale_t locale = cLocale();
    if (locale == locale_t(nullptr))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = ::strtod_l(bytes.constData(), &end, locale);
    // A character the conversion stopped at, an embedded NUL included, is something left over.
    if (errno == ERANGE || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

QString formatByteCount(qint64 bytes)
{
    return QLocale(QLocale::Italian, QLocale::Italy).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace platform
