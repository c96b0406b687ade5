#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace platform {

// The whole of `text` read as a decimal integer: an optional "+" or "-", then one or more ASCII digits
// and nothing else (no blanks, no point), within the signed 64-bit range. Nothing when it does not read.
std::optional<qint64> integerFromText(QStringView text);

} // namespace platform
