#include "platform/NumberFormat.h"

#include <QLocale>

#include <array>
#include <charconv>

namespace platform {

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

QString formatByteCount(qint64 bytes)
{
    return QLocale(QLocale::Italian, QLocale::Italy).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace platform
