#pragma once

#include "platform/activationrequest.h"
#include "platform/instanceclaim.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

namespace tessarine {

// The claim where there is no session bus: a local server named after the application id in `folder`, the user's own
// runtime folder (so the name is the user's and the session's; on Windows, where servers are named pipes, the name
// carries a digest of the folder). A lock file in the folder lets one launch at a time look and claim, and a server
// file left by a copy that crashed, which nothing answers on, is taken over.
class LocalSocketClaim : public QObject {
    Q_OBJECT

public:
    LocalSocketClaim(const QString &applicationId, const QString &folder, QObject *parent = nullptr);

    InstanceClaim claimOrHandOver(const ActivationRequest &launch);

    QString serverName() const { return m_serverName; }

signals:
    void activationRequested(const tessarine::ActivationRequest &request);

private:
    InstanceClaim handOver(const ActivationRequest &launch) const;
    void answer(QLocalSocket *launch);

    QString m_serverName;
    QString m_lockFile;
    QLocalServer m_server;
};

} // namespace tessarine
