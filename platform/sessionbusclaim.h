#pragma once

#include "platform/activationrequest.h"
#include "platform/instanceclaim.h"

#include <QObject>
#include <QString>

namespace tessarine {

// Settles the session bus at once where the session advertises none (no address in the environment, no bus socket in
// the runtime folder): asked there, the bus library would fork to run dbus-launch and start a bus of its own, and the
// fork's child can hang on a lock that another thread held as it forked. It is asked for at the address such a
// session's bus would have, where there is none, and Qt keeps that answer for the later asks (the claim's, the
// accessibility bridge's). The environment is left as it was, for the programs this one starts. Called before the
// program starts any thread of its own.
void settleAnUnadvertisedSessionBus();

// The claim on the session bus: the application id as a well-known name, owned by the running copy, which answers the
// freedesktop Application interface on the path the id spells. The bus gives the name to one process at a time and
// takes it back when that process ends, so neither two launches at once nor a crash leave anything to clean up.
class SessionBusClaim : public QObject {
    Q_OBJECT

public:
    explicit SessionBusClaim(QString applicationId, QObject *parent = nullptr);

    InstanceClaim claimOrHandOver(const ActivationRequest &launch);

signals:
    void activationRequested(const tessarine::ActivationRequest &request);

private:
    QString m_applicationId;
    QString m_objectPath;
};

} // namespace tessarine
