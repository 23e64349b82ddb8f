#pragma once

#include "platform/activationrequest.h"
#include "platform/instanceclaim.h"

#include <QObject>
#include <QString>

namespace tessarine {

class LocalSocketClaim;
class SessionBusClaim;

// One running copy of the program per user session. A launch claims the session for itself, or, when a copy already
// runs, hands itself to that copy (which brings its window forward) and ends: on the session bus where there is one,
// through a local server in the user's runtime folder where there is none.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString applicationId, QObject *parent = nullptr);

    // Settles what the claim will find of the session bus where the session advertises none (see
    // settleAnUnadvertisedSessionBus); there is no bus to settle on Windows. Called before the program starts any
    // thread of its own.
    static void settleTheSessionBus();

    // What the launcher gave this launch to bring a window forward (`launch`) goes to the running copy with the
    // hand-over.
    InstanceClaim claimOrHandOver(const ActivationRequest &launch);

signals:
    // Another launch came to this copy: its window is wanted in front.
    void activationRequested(const tessarine::ActivationRequest &request);

private:
    QString m_applicationId;
};

} // namespace tessarine
