/*
 * Finds the standard user folders through QStandardPaths and QDir and shortens paths with "~".
 * downloadsFolder relies on makeFolders to create a missing Downloads folder.
 */
#include "platform/Paths.h"

#include "platform/Files.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString homeFolder()
{
    return QDir::homePath();
}

QString withHomeAsTilde(const QString& path, const QString& home)
{
    QString folder = home;
    // Trailing slashes go, so "/home/alice/" matches as "/home/alice"; a lone "/" is kept and then
    // refused.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.isEmpty() || folder == QLatin1String("/") || !path.startsWith(folder))
        return path;
    const QString rest = path.mid(folder.size());
    // With home "/home/alice", "/home/alicex" stays unchanged, "/home/alice/doc" becomes "~/doc"
    // and "/home/alice" becomes "~".
    if (!rest.isEmpty() && !rest.startsWith(u'/'))
        return path;
    return u'~' + rest;
}

QString downloadsFolder()
{
    // Qt names ~/Downloads even where no such folder exists.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // An empty location or a failed makeFolders falls back to the home folder.
    if (!folder.isEmpty() && makeFolders(folder, 0755))
        return folder;
    return QDir::homePath();
}

} // namespace platform
