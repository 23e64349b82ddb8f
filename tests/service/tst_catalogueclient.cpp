/*
 * Runs a CatalogueClient against a local HTTPS server and checks which outcomes it delivers, from
 * which source, what its cache then holds and how many requests reached the server. The access
 * manager lives for the whole run, while init replaces the server and the link before each test,
 * so request counts start at zero. A test follows a Watch through Follower, which gathers outcomes
 * in order, or takes one outcome from oneShot, which runs the event loop until the answer is
 * there. Changing the server's answer between two steps lets a test tell a cached value from a
 * fetched one.
 */
#include "platform/extraroots.h"
#include "service/catalogueclient.h"
#include "service/httplink.h"
#include "service/normalizedcache.h"
#include "service/watch.h"
#include "tests/support/httpstestserver.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace tessarine;
using testing::HttpsTestServer;
using Source = OperationOutcome::Source;

namespace {

// Malformed JSON gives a null document and so an empty object: a typo in a literal shows up as a
// failed comparison, not as a parse error.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The responder in init looks the variable up as `movieName`, and movieAnswer fills the three
// fields selected here, so these places have to change together.
const char *const movieText = R"(query GetMovie($movieName: String!) {
  movie(movie_name: $movieName) { movie_name size_mb img_data }
})";

Operation movieQuery(const QString &name)
{
    return Operation::fromText(QString::fromUtf8(movieText), QJsonObject { { "movieName", name } });
}

// The size is the mark by which tests tell one answer for a movie from the next, such as "700"
// from "800". It is a JSON string, so comparisons need a string too.
QByteArray movieAnswer(const QString &name, const QString &size)
{
    return QJsonDocument(QJsonObject { { "data",
                             QJsonObject { { "__typename", "Query" },
                                 { "movie",
                                     QJsonObject { { "__typename", "Movie" }, { "movie_name", name },
                                         { "size_mb", size }, { "img_data", QJsonValue::Null } } } } } })
        .toJson(QJsonDocument::Compact);
}

} // namespace

// `m_network` is an optional so that cleanupTestCase can destroy it while the application still
// exists. It is declared first because members are destroyed in reverse order, which puts the link
// before the manager it was built on.
class CatalogueClientTest : public QObject {
    Q_OBJECT

    std::optional<QNetworkAccessManager> m_network { std::in_place };
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<HttpLink> m_link;

    // Follows a watch's outcomes as a view would.
    struct Follower {
        // Element 0 is the outcome the watch already has when it is handed over; later ones come
        // by signal. It is read through `watch`, since `started` is empty after the move, so
        // `watch` must stay declared before `outcomes`.
        explicit Follower(std::unique_ptr<Watch> started)
            : watch(std::move(started))
            , outcomes { watch->outcome() }
        {
            // The lambda holds the follower's address, so a Follower must not be moved once built;
            // the tests construct it in place, also inside std::optional. With the watch as
            // context, the connection ends when the watch is destroyed.
            QObject::connect(watch.get(), &Watch::outcomeChanged, watch.get(),
                [this](const OperationOutcome &outcome) { outcomes.append(outcome); });
        }
        std::unique_ptr<Watch> watch;
        QList<OperationOutcome> outcomes;
    };

    // Turns the callback interface into a return value: the callback fills `result`, at once or
    // from the event loop, and the wait runs that loop until it is set.
    OperationOutcome oneShot(CatalogueClient &client, const Operation &operation, bool mutation = false)
    {
        std::optional<OperationOutcome> result;
        const auto done = [&](const OperationOutcome &outcome) { result = outcome; };
        if (mutation)
            client.mutate(operation, this, done);
        else
            client.query(operation, this, done);
        // A timeout has to end the program: the callback refers to a local variable, which would
        // dangle if the function returned without an answer.
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
            qFatal("the operation never completed");
        return *result;
    }

private slots:
    void initTestCase()
    {
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        admitExtraRoots(*m_network);
    }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_link = std::make_unique<HttpLink>(*m_network, m_server->baseUrl());
        // Echoes the requested name, so operations for different movies get different answers. A
        // test that needs another answer replaces this one with answerAlways.
        m_server->setResponder([](const HttpsTestServer::Request &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QString name = body["variables"].toObject()["movieName"].toString();
            return HttpsTestServer::Reply::json(200, movieAnswer(name, "700"));
        });
    }

    // The link goes before the manager it was built on.
    void cleanupTestCase()
    {
        m_link.reset();
        m_server.reset();
        m_network.reset();
        // No event loop runs after this, so deletions posted with deleteLater are carried out
        // here, for whatever object they are meant.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aColdWatchLoadsThenAWarmOneStartsFromTheCache()
    {
        CatalogueClient client(*m_link);
        Follower cold(client.watch(movieQuery("Alpha")));
        QTRY_COMPARE(cold.outcomes.size(), 2);
        QCOMPARE(cold.outcomes[0].source(), Source::Loading);
        QVERIFY(!cold.outcomes[0].hasData());
        QCOMPARE(cold.outcomes[1].source(), Source::Network);
        QCOMPARE(cold.outcomes[1].data()->value("movie")["size_mb"], "700");
        QCOMPARE(m_server->requests().size(), 1);

        // A second size is needed: with the same answer twice, the cached and the fetched outcome
        // would carry equal data.
        m_server->answerAlways(HttpsTestServer::Reply::json(200, movieAnswer("Alpha", "800")));
        Follower warm(client.watch(movieQuery("Alpha")));
        // There is no wait here because the cached outcome must be present as soon as the watch
        // exists.
        QCOMPARE(warm.outcomes[0].source(), Source::Cache);
        QCOMPARE(warm.outcomes[0].data()->value("movie")["size_mb"], "700");
        QTRY_COMPARE(warm.outcomes.size(), 2);
        QCOMPARE(warm.outcomes[1].source(), Source::Network);
        QCOMPARE(warm.outcomes[1].data()->value("movie")["size_mb"], "800");
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(warm.outcomes[0].timestamp() <= warm.outcomes[1].timestamp());

        // The first watch sees the different answer that the second stored, from the cache, without asking.
        QCOMPARE(cold.outcomes.size(), 3);
        QCOMPARE(cold.outcomes[2].source(), Source::Cache);
        QCOMPARE(cold.outcomes[2].data()->value("movie")["size_mb"], "800");
        QCOMPARE(m_server->requests().size(), 2);
    }

    void anErrorKeepsThePreviousDataAndEndsCacheUpdates()
    {
        CatalogueClient client(*m_link);
        Follower first(client.watch(movieQuery("Alpha")));
        QTRY_COMPARE(first.outcomes.size(), 2);

        m_server->answerAlways(HttpsTestServer::Reply::json(200, R"({"errors":[{"message":"No such movie"}]})"));
        Follower failing(client.watch(movieQuery("Alpha")));
        QTRY_COMPARE(failing.outcomes.size(), 2);
        // This refers into the follower's list, and an append could move the elements, so it is
        // used only before the next request is started.
        const OperationOutcome &failed = failing.outcomes[1];
        QCOMPARE(failed.source(), Source::Network);
        QVERIFY(failed.hasError());
        QCOMPARE(failed.error()->graphqlErrors.kept.first().message, "No such movie");
        QCOMPARE(failed.data(), failing.outcomes[0].data()); // kept from the cache outcome before it

        m_server->answerAlways(HttpsTestServer::Reply::json(200, movieAnswer("Alpha", "900")));
        Follower third(client.watch(movieQuery("Alpha")));
        QTRY_COMPARE(third.outcomes.size(), 2);
        // Three are the loading outcome, 700 and 900: the failed fetch in between gave this watch
        // nothing.
        QCOMPARE(first.outcomes.size(), 3); // a healthy watch follows the new answer
        QCOMPARE(failing.outcomes.size(), 2); // the failed one keeps its error
    }

    void aClosedWatchDeliversNothingButItsAnswerIsStored()
    {
        CatalogueClient client(*m_link);
        m_server->answerAlways(HttpsTestServer::Reply::stall());
        std::optional<Follower> closed(client.watch(movieQuery("Late")));
        // The request must have reached the server before the watch closes, or there would be no
        // pending answer whose fate could be checked.
        QTRY_COMPARE(m_server->heldCount(), 1);
        // The spy outlives the watch, so it would still show an outcome emitted while the watch
        // was being destroyed.
        QSignalSpy closedSpy(closed->watch.get(), &Watch::outcomeChanged);
        closed.reset();
        QCOMPARE(closedSpy.size(), 0);

        m_server->releaseHeld(HttpsTestServer::Reply::json(200, movieAnswer("Late", "1")));
        QTRY_VERIFY(client.cache().read(movieQuery("Late")).has_value());

        // Holding the second request keeps `later` at its cached outcome, so the check of element
        // 0 and the request count do not depend on timing.
        m_server->answerAlways(HttpsTestServer::Reply::stall());
        Follower later(client.watch(movieQuery("Late")));
        QCOMPARE(later.outcomes[0].source(), Source::Cache);
        QTRY_COMPARE(m_server->requests().size(), 2); // and the service is asked again
    }

    void oneShotQueriesAreCacheFirstAndMutationsAlwaysAsk()
    {
        CatalogueClient shared(*m_link);
        QCOMPARE(oneShot(shared, movieQuery("Alpha")).source(), Source::Network);
        QCOMPARE(oneShot(shared, movieQuery("Alpha")).source(), Source::Cache);
        QCOMPARE(m_server->requests().size(), 1);

        // The cache belongs to the client, not to the link: a second client on the same link has
        // to ask for what the first already holds.
        CatalogueClient fresh(*m_link);
        QCOMPARE(oneShot(fresh, movieQuery("Alpha")).source(), Source::Network);
        QCOMPARE(m_server->requests().size(), 2);

        m_server->answerAlways(HttpsTestServer::Reply::json(
            200, R"({"data":{"__typename":"Mutation","report":{"__typename":"Report","is_reported":1}}})"));
        const Operation report = Operation::fromText(
            u"mutation ReportMovie($movieName: String!) { report(movie_name: $movieName) { is_reported } }",
            QJsonObject { { "movieName", "Alpha" } });
        // The same mutation runs twice because a single run could not show that a stored answer is
        // passed over; the count goes from 2 to 4.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(oneShot(shared, report, true).data()->value("report")["is_reported"], 1);
        QCOMPARE(m_server->requests().size(), 4);
    }

    void theDataThatComesWithErrorsIsStoredForQueriesAndMutations()
    {
        CatalogueClient client(*m_link);
        m_server->answerAlways(HttpsTestServer::Reply::json(
            200, R"({"data":{"__typename":"Query","version":null},"errors":[{"message":"down"}]})"));
        const Operation version = Operation::fromText(u"query MovieSearch { version }");
        const OperationOutcome outcome = oneShot(client, version);
        // Errors win over data in the outcome, although the data beside them is stored, as the
        // next check shows.
        QVERIFY(outcome.hasError() && !outcome.hasData());
        // A stored null is a value: the read succeeds with `version` null and does not count the
        // field as missing.
        QCOMPARE(client.cache().read(version), object(R"({"__typename":"Query","version":null})"));
        // A view that comes back shows that data at once, while the service is asked again.
        m_server->answerAlways(HttpsTestServer::Reply::stall());
        Follower returning(client.watch(version));
        QCOMPARE(returning.outcomes[0].source(), Source::Cache);
        QCOMPARE(returning.outcomes[0].data(), client.cache().read(version));

        m_server->answerAlways(HttpsTestServer::Reply::json(200,
            R"({"data":{"__typename":"Mutation","report":{"__typename":"Report","is_reported":0}},)"
            R"("errors":[{"message":"already reported"}]})"));
        const Operation report = Operation::fromText(
            u"mutation ReportMovie($movieName: String!) { report(movie_name: $movieName) { is_reported } }",
            QJsonObject { { "movieName", "Alpha" } });
        QVERIFY(oneShot(client, report, true).hasError());
        QCOMPARE(client.cache().read(report),
            object(R"({"__typename":"Mutation","report":{"__typename":"Report","is_reported":0}})"));
    }

    void aDocumentThatDoesNotParseFailsWithoutARequest()
    {
        CatalogueClient client(*m_link);
        const Operation broken = Operation::fromText(u"query { movie(");
        QVERIFY(!broken.isValid());
        // Even an operation that cannot run gets a watch with a first outcome; the failure follows
        // as the second, with the parser's message in its text.
        Follower follower(client.watch(broken));
        QTRY_COMPARE(follower.outcomes.size(), 2);
        QVERIFY2(
            follower.outcomes[1].errorText().contains(broken.problem()), qPrintable(follower.outcomes[1].errorText()));
        QVERIFY(broken.problem().contains(u"line 1"));
        QCOMPARE(m_server->requests().size(), 0);
    }

    // A long browse: answers no open watch asks for are kept only as far as the newest `unwatchedAnswersKept`
    // (one read back counts as a use); a watched answer stays however old, until its watch closes.
    void theCacheKeepsWatchedAnswersAndTheNewestOthers()
    {
        CatalogueClient client(*m_link);
        // The check is itself a use: a hit makes that answer the newest of the unwatched, so the
        // order of these calls matters.
        const auto cached = [&](const QString &name) { return client.cache().read(movieQuery(name)).has_value(); };
        std::optional<Follower> held(client.watch(movieQuery("Held")));
        QTRY_COMPARE(held->outcomes.size(), 2);
        const int kept = int(CatalogueClient::unwatchedAnswersKept);
        for (int i = 0; i < kept; ++i)
            oneShot(client, movieQuery(QString::number(i)));
        QVERIFY(cached("0")); // read back: now the newest of the unwatched
        // With `kept` at 5, the unwatched run from old to new as 1 2 3 4 0 after the read. Storing
        // 5 drops 1, and storing 6 drops 2, which leaves 3 4 0 5 6. The test needs a limit of at
        // least 3, or "0" would go too.
        for (int i = kept; i < kept + 2; ++i)
            oneShot(client, movieQuery(QString::number(i)));

        QVERIFY(cached("Held"));
        QVERIFY(cached("0"));
        QVERIFY(!cached("1"));
        QVERIFY(!cached("2"));
        QVERIFY(cached("3"));
        QVERIFY(cached(QString::number(kept + 1)));
        // What was forgotten is asked for like anything new; a watched answer keeps following the service.
        const int asked = int(m_server->requests().size());
        QCOMPARE(oneShot(client, movieQuery("1")).source(), Source::Network);
        QCOMPARE(m_server->requests().size(), asked + 1);
        QCOMPARE(held->outcomes.size(), 2);

        // Once closed, the answer counts among the unwatched, and `kept` newer answers under
        // unused names are enough to push it out.
        held.reset();
        for (int i = 0; i < kept; ++i)
            oneShot(client, movieQuery(QStringLiteral("after %1").arg(i)));
        QVERIFY(!cached("Held"));
    }

    void operationsAreEqualByStructureAndVariables()
    {
        QCOMPARE(movieQuery("Alpha"), movieQuery("Alpha"));
        // Commas and line breaks carry no meaning in GraphQL, so texts that differ in nothing else
        // must compare equal.
        QCOMPARE(Operation::fromText(u"{ a, b }"), Operation::fromText(u"{\n  a\n  b\n}"));
        QVERIFY(movieQuery("Alpha") != movieQuery("Beta"));
        QVERIFY(Operation::fromText(u"{ a }") != Operation::fromText(u"{ b }"));
        // Another operation's variables on a prepared document: the same operation as a fresh parse with them.
        const Operation alpha = movieQuery("Alpha");
        QCOMPARE(alpha.withVariables({ { "movieName", "Beta" } }), movieQuery("Beta"));
        QCOMPARE(alpha.withVariables({ { "movieName", "Alpha" } }), alpha);
        QVERIFY(alpha.withVariables({ { "movieName", "Beta" } }) != alpha);
    }
};

QTEST_GUILESS_MAIN(CatalogueClientTest)
#include "tst_catalogueclient.moc"
