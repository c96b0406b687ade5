/*
 * Writes a download into a file that gets its final name only when complete. create first tries an
 * unnamed O_TMPFILE file and falls back to a hidden file made by mkostemps; append writes to the
 * descriptor and place links the file to its final name. The destructor always closes the
 * descriptor and removes the hidden name unless place succeeded, so a PendingFile must be placed
 * before it is destroyed to keep its content.
 */
#include "platform/PendingFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The C library's own texts follow the process locale, and the interface is Italian whatever it is.
QString describeFileError(int error, const QString& fallback)
{
    // Errors without their own sentence get the caller's fallback.
    switch (error) {
    case EEXIST:
        return QStringLiteral("Esiste già un file con lo stesso nome.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Lo spazio sul disco è esaurito.");
    case EFBIG:
        return QStringLiteral("Il file è troppo grande per il disco di destinazione.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permesso negato nella cartella Download.");
    case EROFS:
        return QStringLiteral("La cartella Download è su un disco di sola lettura.");
    case ENAMETOOLONG:
        return QStringLiteral("Il nome del file è troppo lungo.");
    default:
        return fallback;
    }
}

bool unnamedFilesUnsupported(int error)
{
    // Older kernels answer EISDIR for an O_TMPFILE they do not know; file systems without it EOPNOTSUPP.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

std::unique_ptr<PendingFile> PendingFile::create(const QString& folder, QString* error, Kind kind)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    if (kind == Kind::unnamedWherePossible) {
        // The file starts readable and writable only by its owner; place sets the final mode.
        const int fd = ::open(encodedFolder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return std::unique_ptr<PendingFile>(new PendingFile(fd, {}));
        // Any other error, such as a denied permission, is a real failure and makes no second
        // attempt.
        if (!unnamedFilesUnsupported(errno)) {
            *error = describeFileError(errno,
                                       QStringLiteral("Impossibile creare il file nella cartella Download."));
            return nullptr;
        }
    }
    QByteArray name = encodedFolder + "/.saldora-credit-XXXXXX.part";
    // The suffix length 5 covers ".part", so mkostemps replaces only the six X characters before
    // it.
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        *error =
            describeFileError(errno, QStringLiteral("Impossibile creare il file nella cartella Download."));
        return nullptr;
    }
    return std::unique_ptr<PendingFile>(new PendingFile(fd, QFile::decodeName(name)));
}

PendingFile::~PendingFile()
{
    // The hidden name is still set only when place did not succeed.
    if (!m_partPath.isEmpty())
        ::unlink(QFile::encodeName(m_partPath).constData());
    ::close(m_fd);
}

bool PendingFile::append(const char* data, qint64 size, QString* error)
{
    while (size > 0) {
        // write can write fewer bytes than asked, so the loop advances past each partial write and
        // retries on EINTR.
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = describeFileError(errno, QStringLiteral("Impossibile scrivere il file scaricato."));
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool PendingFile::place(const QString& path, mode_t mode, QString* error)
{
    ::fchmod(m_fd, mode);
    const QByteArray target = QFile::encodeName(path);
    int result;
    if (m_partPath.isEmpty()) {
        // Linking through /proc needs no privilege; AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        // AT_SYMLINK_FOLLOW makes linkat link the file behind the /proc symlink rather than the
        // symlink itself.
        result = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW);
        // ENOENT is ambiguous: either /proc is not mounted or the target's folder is missing.
        if (result != 0 && errno == ENOENT) {
            const int linkError = errno;
            if (::access("/proc/self/fd", F_OK) == 0)
                errno = linkError; // /proc is there: the target's folder is missing
            else
                result = ::linkat(m_fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH);
        }
    } else {
        // link(), unlike rename(), fails rather than replace what stands at the target.
        result = ::link(QFile::encodeName(m_partPath).constData(), target.constData());
    }
    // errno still holds the link error here, and describeFileError reports EEXIST as an existing
    // file.
    if (result != 0) {
        *error =
            describeFileError(errno, QStringLiteral("Impossibile spostare il file nella cartella Download."));
        return false;
    }
    // Once linked, the hidden name is dropped; clearing it keeps the destructor from unlinking.
    if (!m_partPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_partPath).constData());
        m_partPath.clear();
    }
    return true;
}

} // namespace platform
