/*
 * Forwards a URL to the desktop's default handler through QDesktopServices.
 */
#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void openURL(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace platform
