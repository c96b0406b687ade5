#pragma once

#include <QString>

#include <memory>
#include <sys/types.h>

namespace platform {

// A file being written in a folder that takes its name only once it is complete. Where the folder's file
// system allows, the file has no name at all until then (O_TMPFILE): nothing is left behind if the
// process ends first, however it ends. Elsewhere it is a hidden ".…part" file in the same folder, which
// this object removes unless it was placed.
class PendingFile
{
public:
    enum class Kind { unnamedWherePossible, hiddenPart };

    // A new, empty file in `folder`; nothing, with `error` set to an Italian sentence, when no file can
    // be made there.
    static std::unique_ptr<PendingFile> create(const QString& folder, QString* error,
                                               Kind kind = Kind::unnamedWherePossible);
    // Closes the file and removes it, unless it was placed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The open file, for reading it back.
    int handle() const { return m_fd; }
    // The hidden name while the file has one; empty for an unnamed file or once placed.
    const QString& partPath() const { return m_partPath; }

    // Appends `size` bytes; false, with `error` set, when they could not all be written.
    bool append(const char* data, qint64 size, QString* error);

    // Gives the file the name `path` (in the same file system) with permissions `mode`. An existing file
    // at `path` is never replaced: the call fails instead, with `error` set. A failure to set the mode is
    // not reported.
    bool place(const QString& path, mode_t mode, QString* error);

private:
    PendingFile(int fd, QString partPath) : m_fd(fd), m_partPath(std::move(partPath)) {}

    int m_fd = -1;
    QString m_partPath;
};

} // namespace platform
