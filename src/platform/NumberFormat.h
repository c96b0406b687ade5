#pragma once

#include <QString>

namespace platform {

// `value` with `decimals` digits after a ".", as C's "%.<decimals>f" writes it in the "C" locale:
// no grouping, a leading "-" for negatives, rounded from the exact binary value. Independent of the
// process locale.
QString formatFixed(double value, int decimals);

// A size in bytes as a reader takes it in, in Italian with decimal units: "3,2 MB", "48,5 MB".
QString formatByteCount(qint64 bytes);

} // namespace platform
