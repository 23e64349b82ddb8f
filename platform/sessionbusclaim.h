#pragma once

#include "platform/activationrequest.h"
#include "platform/instanceclaim.h"

#include <QObject>
#include <QString>

namespace tessarine {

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
