/*
 * Opens URLs with the desktop's own handler, behind the UrlLauncher interface.
 */
#pragma once

#include "platform/urllauncher.h"

namespace tessarine {

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace tessarine
