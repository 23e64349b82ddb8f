#pragma once

#include "service/normalizedcache.h"
#include "service/operation.h"
#include "service/operationoutcome.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace tessarine {

class HttpLink;
class Watch;

// A service client: the shared link, a normalized cache of its own (empty at first, never cleared while
// the client lives) and fixed policies: one-shot queries are cache first, mutations network only, watches
// cache and network. GraphQL errors in an answer replace its data in the outcome; the cache still keeps
// that data. What an open watch asks for stays in the cache; of the other answers to queries, the most
// recently used `unwatchedAnswersKept` stay, so that a long browse does not grow the cache without end.
class CatalogueClient final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const OperationOutcome &)>;

    // Root fields of queries (one movie, one series, a list of names) that no open watch asks for.
    static constexpr qsizetype unwatchedAnswersKept = 200;

    explicit CatalogueClient(HttpLink &link, QObject *parent = nullptr);
    ~CatalogueClient() override;

    // Answers from the cache when it holds a complete answer, else asks the service. `done` runs once,
    // later on this thread, unless `context` (never null) is destroyed first.
    void query(const Operation &operation, QObject *context, Done done);
    // Always asks the service; the answer is stored like a query's.
    void mutate(const Operation &operation, QObject *context, Done done);
    // Starts a watch whose outcome() is already the initial one; the service is asked in any case.
    std::unique_ptr<Watch> watch(const Operation &operation);

    const NormalizedCache &cache() const { return m_cache; }

private:
    using Answered = std::function<void(const LinkResult &)>;

    // Sends `operation`, stores the data of its answer and tells the watches other than `origin`, then
    // hands over what the link gave.
    void send(const Operation &operation, QObject *context, Answered answered, Watch *origin = nullptr);
    // Sends a one-shot operation, whose outcome follows no other.
    void sendOnce(const Operation &operation, QObject *context, Done done);
    void store(const Operation &operation, const QJsonObject &data, const Watch *origin);
    // Another operation stored something: each open watch, `origin` and failed ones aside, whose complete
    // answer is now different gets it as a cache outcome.
    void tellWatches(const Watch *origin);
    void forgetOldUnwatchedAnswers();
    static void later(QObject *context, Done done, const OperationOutcome &outcome);

    HttpLink &m_link;
    NormalizedCache m_cache;
    QList<Watch *> m_watches; // the open ones; a watch leaves the list when it is destroyed
};

} // namespace tessarine
