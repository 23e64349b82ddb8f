#include "platform/localsocketclaim.h"

#include "platform/handoverdeadline.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessarine {

namespace {

Q_LOGGING_CATEGORY(lcLocalClaim, "tessarine.platform.instance", QtInfoMsg)

// One line each way: the launch's request with its activation token and startup id (each in Base64), and the running
// copy's answer.
const QByteArray activatePrefix = QByteArrayLiteral("activate ");
const QByteArray activatedLine = QByteArrayLiteral("activated\n");
// Room for an activation token many times the size any compositor hands out.
constexpr qsizetype longestRequest = 4096;

QString serverNameIn(const QString &applicationId, const QString &folder)
{
#ifdef _WIN32
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return applicationId + QLatin1Char('-') + QString::fromLatin1(digest);
#else
    return folder + QLatin1Char('/') + applicationId;
#endif
}

} // namespace

LocalSocketClaim::LocalSocketClaim(const QString &applicationId, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_serverName(serverNameIn(applicationId, folder))
    , m_lockFile(folder + QLatin1Char('/') + applicationId + QStringLiteral(".lock"))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *launch = m_server.nextPendingConnection())
            answer(launch);
    });
}

InstanceClaim LocalSocketClaim::claimOrHandOver(const ActivationRequest &launch)
{
    QLockFile lock(m_lockFile);
    // Only a lock whose process is gone is stale: a launch that holds it is never older than a few seconds.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(int(handOverDeadline.count()))) {
        qCWarning(lcLocalClaim) << "Another launch of Tessarine held" << m_lockFile << "too long";
        return InstanceClaim::Unanswered;
    }
    const InstanceClaim handedOver = handOver(launch);
    if (handedOver != InstanceClaim::Unavailable)
        return handedOver;
    // Nothing answers on the name: whatever file has it was left by a copy that is gone.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName)) {
        qCWarning(lcLocalClaim) << "Could not listen on" << m_serverName << m_server.errorString();
        return InstanceClaim::Unavailable;
    }
    return InstanceClaim::Claimed;
}

InstanceClaim LocalSocketClaim::handOver(const ActivationRequest &launch) const
{
    QLocalSocket runningCopy;
    runningCopy.connectToServer(m_serverName);
    if (!runningCopy.waitForConnected(int(handOverDeadline.count())))
        return InstanceClaim::Unavailable;
#ifdef _WIN32
    // Windows lets the program the user just started bring a window to the front, and this launch lends that to the
    // running copy.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    runningCopy.write(activatePrefix + launch.activationToken.toUtf8().toBase64() + ' '
        + launch.startupId.toUtf8().toBase64() + '\n');
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < activatedLine.size()) {
        if (!runningCopy.waitForReadyRead(int(handOverDeadline.count())))
            break;
        answer += runningCopy.readAll();
    }
    if (answer == activatedLine)
        return InstanceClaim::HandedOver;
    qCWarning(lcLocalClaim) << "Tessarine is already running but did not answer on" << m_serverName;
    return InstanceClaim::Unanswered;
}

void LocalSocketClaim::answer(QLocalSocket *launch)
{
    connect(launch, &QLocalSocket::disconnected, launch, &QObject::deleteLater);
    connect(launch, &QLocalSocket::readyRead, this, [this, launch] {
        const auto refuse = [launch] {
            launch->abort();
            launch->deleteLater();
        };
        if (launch->bytesAvailable() > longestRequest)
            return refuse();
        if (!launch->canReadLine())
            return;
        const QByteArray line = launch->readLine().chopped(1);
        const QList<QByteArray> fields = line.mid(activatePrefix.size()).split(' ');
        if (!line.startsWith(activatePrefix) || fields.size() != 2)
            return refuse();
        const auto token = QByteArray::fromBase64Encoding(fields[0], QByteArray::AbortOnBase64DecodingErrors);
        const auto startupId = QByteArray::fromBase64Encoding(fields[1], QByteArray::AbortOnBase64DecodingErrors);
        if (!token || !startupId)
            return refuse();
        launch->write(activatedLine);
        launch->disconnectFromServer();
        emit activationRequested({ QString::fromUtf8(*token), QString::fromUtf8(*startupId) });
    });
}

} // namespace tessarine
