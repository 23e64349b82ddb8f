#include "platform/settings.h"
#include "service/catalogueclient.h"
#include "service/httplink.h"
#include "service/normalizedcache.h"
#include "service/watch.h"
#include "tests/support/httpstestserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace tessarine;
using testing::HttpsTestServer;
using Source = OperationOutcome::Source;

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

const char *const movieText = R"(query GetMovie($movieName: String!) {
  movie(movie_name: $movieName) { movie_name size_mb img_data }
})";

Operation movieQuery(const QString &name)
{
    return Operation::fromText(QString::fromUtf8(movieText), QJsonObject { { "movieName", name } });
}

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

class CatalogueClientTest : public QObject {
    Q_OBJECT

    std::optional<QNetworkAccessManager> m_network { std::in_place };
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<HttpLink> m_link;

    // Follows a watch's outcomes as a view would.
    struct Follower {
        explicit Follower(std::unique_ptr<Watch> started)
            : watch(std::move(started))
            , outcomes { watch->outcome() }
        {
            QObject::connect(watch.get(), &Watch::outcomeChanged, watch.get(),
                [this](const OperationOutcome &outcome) { outcomes.append(outcome); });
        }
        std::unique_ptr<Watch> watch;
        QList<OperationOutcome> outcomes;
    };

    OperationOutcome oneShot(CatalogueClient &client, const Operation &operation, bool mutation = false)
    {
        std::optional<OperationOutcome> result;
        const auto done = [&](const OperationOutcome &outcome) { result = outcome; };
        if (mutation)
            client.mutate(operation, this, done);
        else
            client.query(operation, this, done);
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
            qFatal("the operation never completed");
        return *result;
    }

private slots:
    void initTestCase() { trustExtraRoots({ testing::testCertificates().trusted.authority }); }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_link = std::make_unique<HttpLink>(*m_network, m_server->baseUrl());
        m_server->setResponder([](const HttpsTestServer::Request &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QString name = body["variables"].toObject()["movieName"].toString();
            return HttpsTestServer::Reply::json(200, movieAnswer(name, "700"));
        });
    }

    void cleanupTestCase()
    {
        m_link.reset();
        m_server.reset();
        m_network.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theCacheFindsCompleteAnswersOnly()
    {
        NormalizedCache cache;
        const QJsonObject data = QJsonDocument::fromJson(movieAnswer("Alpha", "700")).object()["data"].toObject();
        QVERIFY(cache.write(movieQuery("Alpha"), data));
        QVERIFY(!cache.write(movieQuery("Alpha"), data)); // the same answer again changes nothing

        QCOMPARE(cache.read(movieQuery("Alpha")), data);
        QCOMPARE(cache.read(movieQuery("Beta")), std::nullopt); // other arguments, other root field
        // More fields than were stored: incomplete.
        QCOMPARE(cache.read(Operation::fromText(u"query($movieName: String!) { movie(movie_name: $movieName) "
                                                u"{ movie_name telegram } }",
                     QJsonObject { { "movieName", "Alpha" } })),
            std::nullopt);
        // Fewer fields, an alias, a literal argument and a fragment all read from the same stored field.
        QCOMPARE(cache.read(Operation::fromText(
                     u"{ m: movie(movie_name: \"Alpha\") { ...F } } fragment F on Movie { size: size_mb }")),
            object(R"({"__typename":"Query","m":{"__typename":"Movie","size":"700"}})"));
        // A field holding null is a complete answer.
        QVERIFY(cache.write(movieQuery("Gone"), object(R"({"__typename":"Query","movie":null})")));
        QCOMPARE(cache.read(movieQuery("Gone")), object(R"({"__typename":"Query","movie":null})"));
        // An answer without a selected field leaves it unknown.
        QVERIFY(cache.write(Operation::fromText(u"{ version totalsize }"), object(R"({"version":"v3.0.0"})")));
        QCOMPARE(cache.read(Operation::fromText(u"{ version totalsize }")), std::nullopt);
        // A stored inline object that lacks a selected field, at any depth, is no complete answer.
        QVERIFY(cache.write(Operation::fromText(u"{ series(series_name: \"S\") { info { cast { name } } } }"),
            object(R"({"__typename":"Query","series":{"__typename":"Series","info":{"__typename":"Info",)"
                   R"("cast":{"__typename":"Cast","name":"n"}}}})")));
        QCOMPARE(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { info { cast { name role } } } }")),
            std::nullopt);
        QCOMPARE(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { info { year cast { name } } } }")),
            std::nullopt);
        QVERIFY(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { info { cast { name } } } }")));
        // Root fields from different answers meet in one root record.
        QCOMPARE(
            cache.read(Operation::fromText(u"{ version }")), object(R"({"__typename":"Query","version":"v3.0.0"})"));
    }

    void inlineObjectsMergeAndEntitiesAreSharedByTypeAndId()
    {
        NormalizedCache cache;
        // No id: the object stays inline under its field, and two documents' selections merge there.
        cache.write(Operation::fromText(u"{ series(series_name: \"S\") { series_name } }"),
            object(R"({"__typename":"Query","series":{"__typename":"Series","series_name":"S"}})"));
        cache.write(Operation::fromText(u"{ series(series_name: \"S\") { moviename_ref } }"),
            object(R"({"__typename":"Query","series":{"__typename":"Series","moviename_ref":{"children":["a"]}}})"));
        QCOMPARE(cache.read(Operation::fromText(u"{ series(series_name: \"S\") { series_name moviename_ref } }")),
            object(R"({"__typename":"Query","series":{"__typename":"Series","series_name":"S",)"
                   R"("moviename_ref":{"children":["a"]}}})"));

        // With an id: one record, so a mutation's answer updates what every query reads.
        const Operation list = Operation::fromText(u"{ picks { id title } }");
        cache.write(list,
            object(R"({"__typename":"Query","picks":[{"__typename":"Pick","id":1,"title":"old"},)"
                   R"({"__typename":"Pick","id":"2","title":"two"}]})"));
        QVERIFY(cache.write(Operation::fromText(u"mutation { rename(id: 1) { id title } }"),
            object(R"({"__typename":"Mutation","rename":{"__typename":"Pick","id":1,"title":"new"}})")));
        QCOMPARE(cache.read(list),
            object(R"({"__typename":"Query","picks":[{"__typename":"Pick","id":1,"title":"new"},)"
                   R"({"__typename":"Pick","id":"2","title":"two"}]})"));
    }

    void argumentsNameOneRootFieldWhateverTheirOrderOrSpelling()
    {
        NormalizedCache cache;
        const QJsonObject found = object(R"({"__typename":"Query","find":{"__typename":"Hit","title":"one"}})");
        QVERIFY(cache.write(
            Operation::fromText(u"{ find(b: [1, 2.5], a: {y: \"q\\\"uote\", x: null}) { title } }"), found));
        // The same values in another order, spelling or through variables name the same field.
        QCOMPARE(
            cache.read(Operation::fromText(u"{ find(a: {x: null, y: \"q\\\"uote\"}, b: [1.0, 25e-1]) { title } }")),
            found);
        QCOMPARE(
            cache.read(Operation::fromText(u"query($a: In, $b: [Float]) { find(a: $a, b: $b) { title } }",
                QJsonObject { { "a", object("{\"y\":\"q\\\"uote\",\"x\":null}") }, { "b", QJsonArray { 1, 2.5 } } })),
            found);
        // Other values name other fields.
        for (const char16_t *text :
            { u"{ find(b: [1, 2.5]) { title } }", u"{ find(a: {y: \"q\\\"uote\"}, b: [1, 2.5]) { title } }",
                u"{ find(a: {x: null, y: \"q\\\\\\\"uote\"}, b: [1, 2.5]) { title } }",
                u"{ find(a: {x: null, y: \"q\\\"uote\"}, b: [2.5, 1]) { title } }" }) {
            const Operation other = Operation::fromText(QString::fromUtf16(text));
            QVERIFY2(other.isValid(), qPrintable(QString::fromUtf16(text)));
            QCOMPARE(cache.read(other), std::nullopt);
        }
        // A number and a string with the same digits are different arguments.
        cache.write(Operation::fromText(u"{ n(v: 1) }"), object(R"({"__typename":"Query","n":"number"})"));
        cache.write(Operation::fromText(u"{ n(v: \"1\") }"), object(R"({"__typename":"Query","n":"string"})"));
        QCOMPARE(cache.read(Operation::fromText(u"{ n(v: 1.0) }")), object(R"({"__typename":"Query","n":"number"})"));
        QCOMPARE(cache.read(Operation::fromText(u"{ n(v: \"1\") }")), object(R"({"__typename":"Query","n":"string"})"));
    }

    void inlineObjectsKeepOnlyTheSelectedFields()
    {
        NormalizedCache cache;
        // A field selected twice is one field; a field the answer adds unasked is not kept.
        const Operation name = Operation::fromText(u"{ movie(movie_name: \"A\") { movie_name movie_name } }");
        QVERIFY(cache.write(
            name, object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"700"}})")));
        QCOMPARE(cache.read(name), object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A"}})"));
        const Operation size = Operation::fromText(u"{ movie(movie_name: \"A\") { size_mb } }");
        QCOMPARE(cache.read(size), std::nullopt);
        // A later answer replaces the values it holds and keeps the rest.
        QVERIFY(cache.write(size, object(R"({"__typename":"Query","movie":{"__typename":"Movie","size_mb":"800"}})")));
        QCOMPARE(cache.read(Operation::fromText(u"{ movie(movie_name: \"A\") { movie_name size_mb } }")),
            object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"800"}})"));
        // An alias reads a stored field a second time.
        QCOMPARE(cache.read(Operation::fromText(u"{ movie(movie_name: \"A\") { movie_name size_mb again: size_mb } }")),
            object(R"({"__typename":"Query","movie":{"__typename":"Movie","movie_name":"A","size_mb":"800",)"
                   R"("again":"800"}})"));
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

        m_server->answerAlways(HttpsTestServer::Reply::json(200, movieAnswer("Alpha", "800")));
        Follower warm(client.watch(movieQuery("Alpha")));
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
        const OperationOutcome &failed = failing.outcomes[1];
        QCOMPARE(failed.source(), Source::Network);
        QVERIFY(failed.hasError());
        QCOMPARE(failed.error()->graphqlErrors.kept.first().message, "No such movie");
        QCOMPARE(failed.data(), failing.outcomes[0].data()); // kept from the cache outcome before it

        m_server->answerAlways(HttpsTestServer::Reply::json(200, movieAnswer("Alpha", "900")));
        Follower third(client.watch(movieQuery("Alpha")));
        QTRY_COMPARE(third.outcomes.size(), 2);
        QCOMPARE(first.outcomes.size(), 3); // a healthy watch follows the new answer
        QCOMPARE(failing.outcomes.size(), 2); // the failed one keeps its error
    }

    void aClosedWatchDeliversNothingButItsAnswerIsStored()
    {
        CatalogueClient client(*m_link);
        m_server->answerAlways(HttpsTestServer::Reply::stall());
        std::optional<Follower> closed(client.watch(movieQuery("Late")));
        QTRY_COMPARE(m_server->heldCount(), 1);
        QSignalSpy closedSpy(closed->watch.get(), &Watch::outcomeChanged);
        closed.reset();
        QCOMPARE(closedSpy.size(), 0);

        m_server->releaseHeld(HttpsTestServer::Reply::json(200, movieAnswer("Late", "1")));
        QTRY_VERIFY(client.cache().read(movieQuery("Late")).has_value());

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

        CatalogueClient fresh(*m_link);
        QCOMPARE(oneShot(fresh, movieQuery("Alpha")).source(), Source::Network);
        QCOMPARE(m_server->requests().size(), 2);

        m_server->answerAlways(HttpsTestServer::Reply::json(
            200, R"({"data":{"__typename":"Mutation","report":{"__typename":"Report","is_reported":1}}})"));
        const Operation report = Operation::fromText(
            u"mutation ReportMovie($movieName: String!) { report(movie_name: $movieName) { is_reported } }",
            QJsonObject { { "movieName", "Alpha" } });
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
        QVERIFY(outcome.hasError() && !outcome.hasData());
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
        Follower follower(client.watch(broken));
        QTRY_COMPARE(follower.outcomes.size(), 2);
        QVERIFY2(
            follower.outcomes[1].errorText().contains(broken.problem()), qPrintable(follower.outcomes[1].errorText()));
        QVERIFY(broken.problem().contains(u"line 1"));
        QCOMPARE(m_server->requests().size(), 0);
    }

    void operationsAreEqualByStructureAndVariables()
    {
        QCOMPARE(movieQuery("Alpha"), movieQuery("Alpha"));
        QCOMPARE(Operation::fromText(u"{ a, b }"), Operation::fromText(u"{\n  a\n  b\n}"));
        QVERIFY(movieQuery("Alpha") != movieQuery("Beta"));
        QVERIFY(Operation::fromText(u"{ a }") != Operation::fromText(u"{ b }"));
    }
};

QTEST_GUILESS_MAIN(CatalogueClientTest)
#include "tst_catalogueclient.moc"
