/*
 * Claims the application id as a name on the session bus, or asks the copy that owns it to show
 * itself. The claim exports its object, requests the name and, if another process has it,
 * withdraws the object and calls Activate on that owner. settleAnUnadvertisedSessionBus() has to
 * run before the first use of the bus, because Qt keeps the connection made then; the claim later
 * finds it unconnected and reports Unavailable.
 */
#include "platform/sessionbusclaim.h"

#include "platform/applicationinterface.h"
#include "platform/handoverdeadline.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace tessarine {

namespace {

Q_LOGGING_CATEGORY(lcSessionBus, "tessarine.platform.instance", QtInfoMsg)

} // namespace

void settleAnUnadvertisedSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString busSocket
        = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/bus");
    if (QFileInfo::exists(busSocket))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(busSocket));
    // Called for its effect on Qt's shared connection; the address must be set before it and can
    // go once it returns.
    QDBusConnection::sessionBus();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

SessionBusClaim::SessionBusClaim(QString applicationId, QObject *parent)
    : QObject(parent)
    , m_applicationId(std::move(applicationId))
    , m_objectPath(QLatin1Char('/') + QString(m_applicationId).replace(QLatin1Char('.'), QLatin1Char('/')))
{
}

InstanceClaim SessionBusClaim::claimOrHandOver(const ActivationRequest &launch)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return InstanceClaim::Unavailable;

    // Served before the name is asked for: a launcher's call that made the bus start the program is delivered as
    // soon as the name is owned.
    auto *application = new ApplicationInterface(this);
    connect(application, &ApplicationInterface::activationRequested, this, &SessionBusClaim::activationRequested);
    bus.registerObject(m_objectPath, application, QDBusConnection::ExportAllSlots);
    // Without queueing, a launch that comes second is told so at once and does not inherit the
    // name later.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned = bus.interface()->registerService(
        m_applicationId, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered)
        return InstanceClaim::Claimed;
    bus.unregisterObject(m_objectPath);
    delete application;
    if (!owned.isValid()) {
        qCWarning(lcSessionBus) << "The session bus would not give the name" << m_applicationId
                                << owned.error().message();
        return InstanceClaim::Unavailable;
    }

    QDBusMessage activate = QDBusMessage::createMethodCall(
        m_applicationId, m_objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << launch.platformData();
    const QDBusMessage answer = bus.call(activate, QDBus::Block, int(handOverDeadline.count()));
    if (answer.type() == QDBusMessage::ReplyMessage)
        return InstanceClaim::HandedOver;
    // An error reply and a timeout both end here. The result is not Unavailable, which would send
    // the caller on to another way of claiming while the owner still runs.
    qCWarning(lcSessionBus) << "Tessarine is already running but did not answer:" << answer.errorMessage();
    return InstanceClaim::Unanswered;
}

} // namespace tessarine
