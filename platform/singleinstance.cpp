/*
 * Chooses how a launch claims to be the one running copy: the session bus first, except on
 * Windows, then a local socket if the bus is unavailable. Activation requests from either claim
 * are passed on through this object's own signal.
 */
#include "platform/singleinstance.h"

#include "platform/localsocketclaim.h"
#ifndef _WIN32
#include "platform/sessionbusclaim.h"
#endif

#include <QStandardPaths>

namespace tessarine {

SingleInstance::SingleInstance(QString applicationId, QObject *parent)
    : QObject(parent)
    , m_applicationId(std::move(applicationId))
{
}

void SingleInstance::settleTheSessionBus()
{
#ifndef _WIN32
    settleAnUnadvertisedSessionBus();
#endif
}

InstanceClaim SingleInstance::claimOrHandOver(const ActivationRequest &launch)
{
#ifndef _WIN32
    auto *bus = new SessionBusClaim(m_applicationId, this);
    connect(bus, &SessionBusClaim::activationRequested, this, &SingleInstance::activationRequested);
    // Unanswered ends the search too, as another copy holds the name. On success the claim object
    // stays alive as a child, to answer later launches.
    if (const InstanceClaim claim = bus->claimOrHandOver(launch); claim != InstanceClaim::Unavailable)
        return claim;
    delete bus;
#endif
    // The runtime folder is the user's own (mode 0700; made in the temporary folder, per user, where the session has
    // none).
    auto *socket = new LocalSocketClaim(
        m_applicationId, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), this);
    // Connected before claiming, so that no request arrives without a listener.
    connect(socket, &LocalSocketClaim::activationRequested, this, &SingleInstance::activationRequested);
    return socket->claimOrHandOver(launch);
}

} // namespace tessarine
