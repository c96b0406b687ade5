#include "platform/Paths.h"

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
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.isEmpty() || folder == QLatin1String("/") || !path.startsWith(folder))
        return path;
    const QString rest = path.mid(folder.size());
    if (!rest.isEmpty() && !rest.startsWith(u'/'))
        return path;
    return u'~' + rest;
}

} // namespace platform
