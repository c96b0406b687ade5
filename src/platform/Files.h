#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform {

// Whether anything (a file, a folder, a link) stands at `path`.
bool exists(const QString& path);

// The whole content of the regular file at `path`, or nothing when it cannot be read.
std::optional<QByteArray> readFile(const QString& path);

// Creates the folder at `path` and any missing parents, each new one with `mode`; folders that already
// exist are left as they are. True when the folder exists afterwards.
bool makeFolders(const QString& path, mode_t mode);

// Replaces the file at `path` with `bytes` atomically: afterwards it holds either the new bytes, whole,
// with permissions `mode`, or, when false is returned, exactly what it held before.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode);

} // namespace platform
