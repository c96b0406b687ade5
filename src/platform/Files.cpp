#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace platform {

bool exists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool makeFolders(const QString& path, mode_t mode)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolders(parent, mode))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), mode) == 0)
        return ::chmod(QFile::encodeName(clean).constData(), mode) == 0; // mkdir's mode passes the umask
    return QFileInfo(clean).isDir(); // made meanwhile by someone else
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile buffers: a failed write can surface only at flush, and commit() does not always notice.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fchmod(file.handle(), mode) == 0;
    if (!written) {
        file.cancelWriting();
        file.commit(); // drops the temporary file; the target stays as it was
        return false;
    }
    return file.commit();
}

} // namespace platform
