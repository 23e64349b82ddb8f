/*
 * Hands the URL to the desktop's own handler and passes its answer on.
 */
#include "platform/desktopurllauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace tessarine {

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace tessarine
