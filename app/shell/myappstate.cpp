#include "app/shell/myappstate.h"

#include "app/common/appservices.h"
#include "app/shell/earlyversioncheck.h"
#include "app/shell/onlineprobe.h"
#include "app/shell/startuptimeline.h"
#include "app/shell/versioncheck.h"
#include "platform/addresses.h"
#include "platform/console.h"
#include "platform/urllauncher.h"
#include "service/catalogueclient.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "tessarine.app.startup", QtInfoMsg)

namespace tessarine {

void MyAppState::servicesTaken()
{
    EarlyVersionCheck *check = services()->versionCheck();
    if (!check)
        check = new EarlyVersionCheck(services()->httpLink(), this);
    check->whenChecked(this, [this](const FetchedVersion &fetched) { versionChecked(fetched); });
}

void MyAppState::versionChecked(const FetchedVersion &fetched)
{
    if (!fetched.version)
        qCInfo(lcStartup) << "version check failed:" << fetched.failure;
    const QString shown = fetched.version.value_or(QStringLiteral("null"));
    services()->console().writeLine(QStringLiteral("Version: ") + shown);

    // This state, its parent, keeps it; nothing reads its result, so no handle to it is kept.
    auto *probe
        = new OnlineProbe(services()->settings().catalogueBase, services()->console(), services()->timers(), this);
    probe->online_test_url();

    m_serverVersion = fetched.version.value_or(QStringLiteral("new"));
    if (fetched.version == builtInVersion) {
        m_sharedClient = new CatalogueClient(services()->httpLink(), this);
        m_phase = Catalogue;
    } else {
        m_phase = Outdated;
    }
    // The view makes the application as it hears of the phase.
    emit phaseChanged();
    markStartup("application-made");
}

QUrl MyAppState::updatePageAddress() const
{
    return addressWithQuery(services()->settings().webBase, QStringLiteral("tessarine/docs"),
        { { QStringLiteral("version"), m_serverVersion } });
}

void MyAppState::_launchURL()
{
    // The launcher's answer is not examined: a browser that fails to open changes nothing here.
    if (UrlLauncher *launcher = services() ? services()->urlLauncher() : nullptr)
        launcher->openUrl(updatePageAddress());
}

} // namespace tessarine
