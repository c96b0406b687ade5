#pragma once

#include <QString>

#include <optional>

namespace platform {

// `value` with `decimals` digits after a ".", as C's "%.<decimals>f" writes it in the "C" locale:
// no grouping, a leading "-" for negatives, rounded from the exact binary value. Independent of the
// process locale.
QString formatFixed(double value, int decimals);

// The shortest text that reads back to exactly `value`, with a "." as decimal point whatever the process
// locale. A whole number carries ".0" (60.0); magnitudes below 1e-4 or from 2^53 up are written with an
// exponent (1e-05, 1e+16); infinities and NaN as "inf", "-inf" and "nan".
QString formatShortest(double value);

// `text` read as C's strtod reads it in the "C" locale, whatever the process locale: an optional sign,
// digits with an optional ".", an optional exponent, the hexadecimal form, or the words for infinity and
// NaN in any case. Nothing when the text is empty, starts with white space, has anything left over once
// the number is read (trailing white space included), or is out of range (the conversion reports a
// range error).
std::optional<double> parseDouble(const QString& text);

// A size in bytes as a reader takes it in, in Italian with decimal units: "3,2 MB", "48,5 MB".
QString formatByteCount(qint64 bytes);

} // namespace platform
