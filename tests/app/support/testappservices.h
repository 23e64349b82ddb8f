#pragma once

#include "app/common/appservices.h"
#include "app/pictures/pictureloader.h"
#include "platform/settings.h"
#include "service/httplink.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"
#include "tests/support/recordingurllauncher.h"

#include <QTemporaryDir>

class QNetworkAccessManager;

namespace tessarine::testing {

// What a test's AppServices are made of: a console and a browser launcher that record, timers that move only when
// the test says, the link to the catalogue service at `settings.catalogueBase`, and a picture loader from
// `settings.cdnBase` over a cache folder (an empty one of its own unless the test names one), both on the test's
// access manager. The test makes the AppServices itself, so it can add the optional parts it needs first.
class TestAppServices {
public:
    TestAppServices(const Settings &settings, QNetworkAccessManager &network, const QString &pictureCacheFolder = {});

    AppServices::Parts parts() { return parts(link); }
    // The same fakes around a link of the test's own.
    AppServices::Parts parts(HttpLink &otherLink);

    Settings settings;
    RecordingConsole console;
    ManualTimerSource timers;
    RecordingUrlLauncher launcher;
    HttpLink link;
    QTemporaryDir pictureCache;
    PictureLoader pictures;
};

} // namespace tessarine::testing
