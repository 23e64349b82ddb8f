#include "app/shell/earlyversioncheck.h"

#include "platform/settings.h"

#include <QFutureWatcher>
#include <QSslCertificate>
#include <QtConcurrent>

namespace tessarine {

EarlyVersionCheck::EarlyVersionCheck(HttpLink &link, const QByteArray &extraRootsPem, QObject *parent)
    : QObject(parent)
{
    if (extraRootsPem.isEmpty()) {
        send(link);
        return;
    }
    // Nothing else uses the network before the check has its answer, so no request can start without the trust.
    auto *trusting = new QFutureWatcher<void>(this);
    connect(trusting, &QFutureWatcher<void>::finished, this, [this, trusting, &link] {
        trusting->deleteLater();
        send(link);
    });
    trusting->setFuture(
        QtConcurrent::run([extraRootsPem] { trustExtraRoots(QSslCertificate::fromData(extraRootsPem, QSsl::Pem)); }));
}

void EarlyVersionCheck::send(HttpLink &link)
{
    fetchversion(link, this, [this](const FetchedVersion &fetched) {
        m_result = fetched;
        emit checked();
        handOver();
    });
}

void EarlyVersionCheck::whenChecked(QObject *context, std::function<void(const FetchedVersion &)> done)
{
    m_context = context;
    m_done = std::move(done);
    // Queued even when the result is in, so that the taker hears of it after it has finished being made.
    if (m_result)
        QMetaObject::invokeMethod(this, &EarlyVersionCheck::handOver, Qt::QueuedConnection);
}

void EarlyVersionCheck::handOver()
{
    if (!m_result || !m_done || !m_context)
        return;
    const auto done = std::exchange(m_done, nullptr);
    done(*m_result);
}

} // namespace tessarine
