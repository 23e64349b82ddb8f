/*
 * Answers GraphQL operations from a cache and over the shared link, and keeps open watches in step
 * with what is stored. Queries that miss the cache, mutations and watches all meet in send(),
 * which stores an answer's data, lets other watches know and only then calls the asker. m_watches
 * serves both to spread changes and to decide which cached answers must stay. Callbacks for cache
 * hits and refused operations are queued, so they do not run inside the call that asked.
 */
#include "service/catalogueclient.h"

#include "service/httplink.h"
#include "service/servicelog.h"
#include "service/watch.h"

#include <QPointer>

namespace tessarine {

CatalogueClient::CatalogueClient(HttpLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
}

CatalogueClient::~CatalogueClient() = default;

// The queued call lets the caller finish first even when the answer is at hand, and Qt drops it if
// `context` is destroyed before then.
void CatalogueClient::later(QObject *context, Done done, const OperationOutcome &outcome)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
}

void CatalogueClient::query(const Operation &operation, QObject *context, Done done)
{
    Q_ASSERT(context);
    if (const std::optional<QJsonObject> data = m_cache.read(operation)) {
        later(context, std::move(done), OperationOutcome::fromCache(*data));
        return;
    }
    sendOnce(operation, context, std::move(done));
}

void CatalogueClient::mutate(const Operation &operation, QObject *context, Done done)
{
    Q_ASSERT(context);
    sendOnce(operation, context, std::move(done));
}

void CatalogueClient::sendOnce(const Operation &operation, QObject *context, Done done)
{
    send(operation, context,
        [done = std::move(done)](const LinkResult &result) { done(OperationOutcome::fromNetwork(result)); });
}

std::unique_ptr<Watch> CatalogueClient::watch(const Operation &operation)
{
    const std::optional<QJsonObject> cached = m_cache.read(operation);
    std::unique_ptr<Watch> watch(
        new Watch(operation, cached ? OperationOutcome::fromCache(*cached) : OperationOutcome::loading()));
    m_watches.append(watch.get());
    // By the time destroyed() is emitted the Watch part is already gone, so `closed` is only
    // compared as an address.
    connect(watch.get(), &QObject::destroyed, this, [this, closed = watch.get()] { m_watches.removeOne(closed); });
    // The answer is stored even when the watch has been closed by then; only its delivery needs the watch.
    QPointer<Watch> target(watch.get());
    // The client itself is the context, so closing the watch does not cancel the request. Passing
    // the watch as origin keeps tellWatches() from giving it the same answer a second time.
    send(
        operation, this,
        [target](const LinkResult &result) {
            // The data handed on is what the watch holds when the answer arrives, which another
            // operation may have changed since the request was sent.
            if (target)
                target->deliver(OperationOutcome::fromNetwork(result, target->outcome().data()));
        },
        watch.get());
    return watch;
}

void CatalogueClient::send(const Operation &operation, QObject *context, Answered answered, Watch *origin)
{
    // An operation with a problem never reaches the link; its failure arrives later in the form of
    // a transport failure, so callers need no separate path for it.
    if (!operation.isValid()) {
        qCInfo(lcService).noquote() << "not sending an operation:" << operation.problem();
        const LinkResult failure
            = TransportFailure { .kind = TransportFailure::Kind::Other, .error = operation.problem() };
        QMetaObject::invokeMethod(
            context, [answered = std::move(answered), failure] { answered(failure); }, Qt::QueuedConnection);
        return;
    }
    // The link gets this client as its context, so the caller's object may vanish while the
    // request is under way. The guard then skips the callback, but the data is still stored.
    QPointer<QObject> guard(context);
    QPointer<Watch> originGuard(origin);
    m_link.send(operation.printed(), operation.variables(), this,
        [this, operation, guard, originGuard, answered = std::move(answered)](const LinkResult &result) {
            // The answer's data is stored even when GraphQL errors came with it and replace it in the outcome.
            if (const auto *answer = std::get_if<ServiceAnswer>(&result); answer && answer->data)
                store(operation, *answer->data, originGuard.data());
            if (guard)
                answered(result);
        });
}

// Watches are told only when write() returns true; trimming follows in either case, after they
// have read what they need.
void CatalogueClient::store(const Operation &operation, const QJsonObject &data, const Watch *origin)
{
    if (m_cache.write(operation, data))
        tellWatches(origin);
    forgetOldUnwatchedAnswers();
}

void CatalogueClient::forgetOldUnwatchedAnswers()
{
    // Up to 200 root fields in all, watched ones included, there is nothing to trim and the
    // watches' keys need not be gathered.
    if (m_cache.queryRootSize() <= unwatchedAnswersKept)
        return;
    QSet<QString> watched;
    for (const Watch *watch : std::as_const(m_watches))
        watched.unite(m_cache.rootKeys(watch->operation()));
    m_cache.forgetOldestRootFields(watched, unwatchedAnswersKept);
}

void CatalogueClient::tellWatches(const Watch *origin)
{
    // A copy, since a watch's outcome handler may close watches.
    const QList<QPointer<Watch>> watches(m_watches.cbegin(), m_watches.cend());
    for (const QPointer<Watch> &watch : watches) {
        // A failed watch keeps its error outcome until it is made anew.
        if (!watch || watch.data() == origin || watch->outcome().hasError())
            continue;
        const std::optional<QJsonObject> data = m_cache.read(watch->operation());
        // A watch whose answer cannot be read from the cache keeps its present outcome, and one
        // whose data is equal is not disturbed.
        if (data && data != watch->outcome().data())
            watch->deliver(OperationOutcome::fromCache(*data));
    }
}

} // namespace tessarine
