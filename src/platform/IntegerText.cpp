/*
 * Reads a whole QStringView as a signed 64-bit decimal integer. The text is first narrowed to
 * ASCII, then a leading "+" is skipped by hand before std::from_chars reads the rest.
 */
#include "platform/IntegerText.h"

#include <charconv>
#include <string>

namespace platform {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<qint64> integerFromText(QStringView text)
{
    std::string ascii;
    ascii.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii.push_back(char(c.unicode()));
    }
    // from_chars reads a leading "-" but no "+": step over a "+" that a digit follows.
    std::size_t start = 0;
    if (!ascii.empty() && ascii.front() == '+') {
        // "+" alone and "+-5" fail here; "+12" reads from the digit and gives 12.
        if (ascii.size() == 1 || !isDigit(ascii[1]))
            return std::nullopt;
        start = 1;
    }
    qint64 value = 0;
    const char* last = ascii.data() + ascii.size();
    const auto [end, error] = std::from_chars(ascii.data() + start, last, value, 10);
    // Leftover text such as "12a" or "1.0" fails, as does a range error like
    // "9223372036854775808".
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace platform
