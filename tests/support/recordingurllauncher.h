/*
 * Records each URL in call order and reports success without opening anything, so callers follow
 * their success path.
 */
#pragma once

#include "platform/urllauncher.h"

#include <QList>
#include <QUrl>

namespace tessarine::testing {

class RecordingUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

} // namespace tessarine::testing
