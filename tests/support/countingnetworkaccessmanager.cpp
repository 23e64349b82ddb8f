#include "tests/support/countingnetworkaccessmanager.h"

#include "platform/extraroots.h"

#include <QCoreApplication>

namespace tessarine::testing {

CountingNetworkAccessManager::CountingNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    admitExtraRoots(*this);
}

QNetworkReply *CountingNetworkAccessManager::createRequest(
    Operation operation, const QNetworkRequest &request, QIODevice *body)
{
    ++m_madeCount;
    emit requestMade(request.url());
    return QNetworkAccessManager::createRequest(operation, request, body);
}

void flushPostedEvents(int rounds)
{
    // One call delivers only what was posted before it began, so that nothing can keep it going forever.
    for (int round = 0; round < rounds; ++round)
        QCoreApplication::sendPostedEvents();
}

} // namespace tessarine::testing
