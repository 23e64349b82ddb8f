/*
 * Turns launcher calls arriving over D-Bus into one activation signal carrying the caller's
 * platform data. Activate and Open first check the caller's user id, while ActivateAction answers
 * with an error whoever calls.
 */
#include "platform/applicationinterface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <unistd.h>

namespace tessarine {

ApplicationInterface::ApplicationInterface(QObject *parent)
    : QObject(parent)
{
}

void ApplicationInterface::Activate(const QVariantMap &platformData)
{
    if (callerIsThisUser())
        emit activationRequested(ActivationRequest::fromPlatformData(platformData));
}

void ApplicationInterface::Open(const QStringList & /*uris*/, const QVariantMap &platformData)
{
    if (callerIsThisUser())
        emit activationRequested(ActivationRequest::fromPlatformData(platformData));
}

void ApplicationInterface::ActivateAction(
    const QString &actionName, const QVariantList & /*parameter*/, const QVariantMap & /*platformData*/)
{
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("Tessarine has no action named %1").arg(actionName));
}

// Call it only while a D-Bus call is being handled, since message() and connection() describe that
// call. It sends the refusal itself, so a slot that gets false has nothing left to answer.
bool ApplicationInterface::callerIsThisUser()
{
    // A session bus admits its own user alone unless configured otherwise; the window is not another user's to raise.
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    // An invalid reply means the bus gave no user id for the sender, which is refused like a
    // foreign one.
    if (uid.isValid() && uid.value() == uint(getuid()))
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's processes may activate Tessarine"));
    return false;
}

} // namespace tessarine
