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
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

} // namespace tessarine::testing
