/*
 * Resolves the application's bundled Qt resources by name and loads its icon.
 */
#include "platform/Resources.h"

#include <QFile>

namespace platform {

std::optional<QString> resourcePath(const QString& name, const QString& extension)
{
    // For name "logo" and extension "png" this is ":/logo.png".
    const QString path = QStringLiteral(":/") + name + u'.' + extension;
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/saldora-credit.png"));
}

} // namespace platform
