#pragma once

#include <QString>

namespace platform {

// `value` with `decimals` digits after a ".", as C's "%.<decimals>f" writes it in the "C" locale:
// no grouping, a leading "-" for negatives, rounded from the exact binary value. Independent of the
// process locale.
QString formatFixed(double value, int decimals);

} // namespace platform
