/*
 * Builds fake services on the test's network manager; parts() hands out a pointer to the launcher,
 * so this object must outlive its use.
 */
#include "tests/app/support/testappservices.h"

#include "platform/extraroots.h"

namespace tessarine::testing {

// `pictureCache` is declared before `pictures`, so the folder exists when its path is needed.
TestAppServices::TestAppServices(
    const Settings &settings, QNetworkAccessManager &network, const QString &pictureCacheFolder)
    : settings(settings)
    , link(network, settings.catalogueBase)
    , pictures(network, settings.cdnBase, pictureCacheFolder.isEmpty() ? pictureCache.path() : pictureCacheFolder)
{
    admitExtraRoots(network);
}

AppServices::Parts TestAppServices::parts(HttpLink &otherLink)
{
    return {
        .settings = settings,
        .console = console,
        .timers = timers,
        .httpLink = otherLink,
        .pictures = pictures,
        .assetsRoot = {},
        .urlLauncher = &launcher,
    };
}

} // namespace tessarine::testing
