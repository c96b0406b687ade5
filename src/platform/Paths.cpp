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

QString downloadsFolder()
{
    // Qt names ~/Downloads even where no such folder exists.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!folder.isEmpty() && makeFolders(folder, 0755))
        return folder;
    return QDir::homePath();
}

} // namespace platform
