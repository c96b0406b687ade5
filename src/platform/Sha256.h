#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
QString sha256Hex(QByteArrayView bytes);

// The SHA-256 digest of the whole file open at `handle`, from its first byte to its end, as 64 lower-case
// hexadecimal digits; nothing when the file cannot be read. The file is mapped into memory and hashed in
// one pass, so its pages are the file's and never count against the process's own memory.
std::optional<QString> sha256HexOfFile(int handle);

} // namespace platform
