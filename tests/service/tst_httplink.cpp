/*
 * Checks what HttpLink sends and how it turns replies, broken connections and exceeded limits into
 * a LinkResult, and from there into an OperationOutcome and its text. Most tests start a server
 * with a prepared reply and call exchange, which sends one operation over a link of its own and
 * waits for the result; kindOf then picks out the kind of failure. The access manager is shared by
 * the whole run and is destroyed before the application. The test of the silence limit builds its
 * link itself, to drive it with a manual clock, and the last test formats hand-made errors without
 * a server.
 */
#include "platform/boundedreader.h"
#include "platform/extraroots.h"
#include "service/httplink.h"
#include "service/operationoutcome.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/manualtimersource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace tessarine;
using testing::HttpsTestServer;
using namespace std::chrono_literals;

namespace {

// Line breaks and indentation are part of the value: theBodyIsByteExact compares the request made
// from it byte for byte.
const QString movieDocument = QStringLiteral("query GetMovie($movieName: String!) {\n"
                                             "  __typename\n"
                                             "  movie(movie_name: $movieName) {\n"
                                             "    __typename\n"
                                             "    movie_name\n"
                                             "    size_mb\n"
                                             "    img_data\n"
                                             "    doodstream_code\n"
                                             "    streamtape_code\n"
                                             "    telegram\n"
                                             "  }\n"
                                             "}");

// Text that is not a JSON object gives an empty object without complaint, so a slip in an expected
// value appears as a mismatch.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class HttpLinkTest : public QObject {
    Q_OBJECT

    std::optional<QNetworkAccessManager> m_network { std::in_place };

    // Sends one operation and blocks, with the event loop running, until its result is there. The
    // link lives for this call alone, so limits given to one exchange do not carry over to
    // another.
    LinkResult exchange(const QUrl &base, const QString &document = QStringLiteral("query Q {\n  __typename\n}"),
        const QJsonObject &variables = {}, LinkLimits limits = {})
    {
        HttpLink link(*m_network, base, nullptr, limits);
        std::optional<LinkResult> result;
        link.send(document, variables, this, [&](const LinkResult &answer) { result = answer; });
        // The 20 seconds are real time. They also catch a limit that fails to act: a link still
        // waiting after that ends the run with the address in the message.
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
            qFatal("no answer from %s", qPrintable(base.toString()));
        return *result;
    }

    // Uses qFatal because QVERIFY leaves the function with a plain return, which does not compile
    // where a value must be returned. A ServiceAnswer here ends the whole run, so callers use it
    // only where a failure is certain to be expected.
    static TransportFailure::Kind kindOf(const LinkResult &result)
    {
        const auto *failure = std::get_if<TransportFailure>(&result);
        if (!failure)
            qFatal("expected a transport failure");
        return failure->kind;
    }

private slots:
    void initTestCase()
    {
        // The default test server presents a certificate from this authority; the untrusted row
        // further down shows that without such trust the exchange ends before a request is sent.
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        admitExtraRoots(*m_network);
    }

    void cleanupTestCase()
    {
        // The access manager hands its connections to deleteLater; let that run before the application goes.
        m_network.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theBodyIsByteExact()
    {
        // The member order is part of the contract: operationName, variables, query. QJsonObject
        // sorts its keys and would put query before variables, so the body cannot come from
        // serialising one such object. The name stays null although the document names its query,
        // and in the raw string each \n is a backslash and a letter, the escaped line break.
        QCOMPARE(HttpLink::requestBody(movieDocument, object(R"({"movieName":"Example Title"})")),
            QByteArray(
                R"({"operationName":null,"variables":{"movieName":"Example Title"},"query":"query GetMovie($movieName: String!) {\n  __typename\n  movie(movie_name: $movieName) {\n    __typename\n    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n    telegram\n  }\n}"})"));
        // No variables is an empty object, never null; quotes, backslashes, controls escaped, UTF-8 kept.
        QCOMPARE(HttpLink::requestBody(QStringLiteral("q \"a\\b\"\t\x01 \u00e9\u6f22"), {}),
            QByteArray("{\"operationName\":null,\"variables\":{},\"query\":\"q \\\"a\\\\b\\\"\\t\\u0001 "
                       "\xc3\xa9\xe6\xbc\xa2\"}"));
    }

    void theRequestCarriesOnlyOurTwoHeadersAndTheTransportOnes()
    {
        HttpsTestServer server;
        const QJsonObject variables = object(R"({"movieName":"Example Title"})");
        // The result is dropped on purpose, since this test looks only at what the server
        // received.
        exchange(server.baseUrl(), movieDocument, variables);
        QCOMPARE(server.requests().size(), 1);
        const HttpsTestServer::Request &request = server.requests().first();
        QVERIFY2(request.raw.startsWith("POST /graphql HTTP/1.1\r\n"), request.raw.constData());
        QCOMPARE(request.body, HttpLink::requestBody(movieDocument, variables));
        // Comparing whole lists also catches a header that was sent twice, which a look at the
        // first value would miss.
        QCOMPARE(request.headerValues("content-type"), QList<QByteArray> { "application/json" });
        QCOMPARE(request.headerValues("accept"), QList<QByteArray> { "*/*" });
        QCOMPARE(request.headerValues("content-length"), QList<QByteArray> { QByteArray::number(request.body.size()) });
        // Everything else must be a header the HTTP client adds for the transport itself.
        const QSet<QByteArray> transport { "host", "content-length", "connection", "accept-encoding", "accept-language",
            "user-agent", "content-type", "accept" };
        // Header names are case-insensitive, so they are lowered before the lookup. A name outside
        // the set fails the test and is printed.
        for (const auto &header : request.headers)
            QVERIFY2(transport.contains(header.first.toLower()), header.first.constData());
    }

    // Each row gives a status and a body with the outcome they must lead to. The rows show an
    // order of judgement: a body that cannot be read is a decoding failure whatever the status,
    // then a status outside success is a server failure, and only then do GraphQL errors and data
    // count.
    void answersBecomeOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("data"); // the outcome's data, or null for none
        QTest::addColumn<int>("failure"); // a TransportFailure::Kind, or -1 for none
        QTest::addColumn<QStringList>("graphqlMessages");

        const int none = -1;
        const int decoding = int(TransportFailure::Kind::Decoding);
        const int server = int(TransportFailure::Kind::Server);
        // An invalid QVariant stands for no data, which keeps it apart from a valid but empty map.
        const QVariant noData;
        const QVariant version = object(R"({"version":"v3.0.0"})").toVariantMap();

        QTest::newRow("data") << 200 << QByteArray(R"({"data":{"version":"v3.0.0"}})") << version << none
                              << QStringList();
        // A readable 200 answer with neither data nor errors is still a failure of the service,
        // because there would be nothing to show and nothing to report.
        QTest::newRow("only data null") << 200 << QByteArray(R"({"data":null})") << noData << server << QStringList();
        QTest::newRow("empty errors without data")
            << 200 << QByteArray(R"({"errors":[]})") << noData << server << QStringList();
        QTest::newRow("neither member") << 200 << QByteArray(R"({"extensions":{}})") << noData << server
                                        << QStringList();
        // Errors beside data make the outcome an error without data, even though `data` is an
        // object here.
        QTest::newRow("data and errors") << 200
                                         << QByteArray(R"({"data":{"version":null},"errors":[{"message":"boom",)"
                                                       R"("locations":[{"line":2,"column":3}],"path":["version"]}]})")
                                         << noData << none << QStringList { "boom" };
        // An empty list counts as no errors, so the data gets through; the row without data above
        // fails for the lack of it, not for the list.
        QTest::newRow("empty errors with data")
            << 200 << QByteArray(R"({"data":{"version":"v3.0.0"},"errors":[]})") << version << none << QStringList();
        QTest::newRow("errors without data") << 200 << QByteArray(R"({"errors":[{"message":"a"},{"message":"b"}]})")
                                             << noData << none << QStringList { "a", "b" };
        // No GraphQL messages are expected although the body has one: at status 500 the error
        // stays inside the transport failure's answer.
        QTest::newRow("500 with errors") << 500 << QByteArray(R"({"errors":[{"message":"down"}]})") << noData << server
                                         << QStringList();
        // The unreadable body decides here, not the status: a gateway's HTML page is a decoding
        // failure, while the readable 404 below is a server failure.
        QTest::newRow("502 with html") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << noData
                                       << decoding << QStringList();
        QTest::newRow("404 with data") << 404 << QByteArray(R"({"data":{}})") << noData << server << QStringList();
        QTest::newRow("empty body") << 200 << QByteArray() << noData << decoding << QStringList();
        // The JSON around these bytes is well formed, so the rows fail only if the UTF-8 itself is
        // checked. A 0xff byte occurs nowhere in UTF-8, and a slash written in two bytes is longer
        // than the encoding allows.
        QTest::newRow("lone 0xff") << 200 << QByteArray("{\"data\":{\"v\":\"\xff\"}}") << noData << decoding
                                   << QStringList();
        QTest::newRow("overlong slash") << 200 << QByteArray("{\"data\":{\"v\":\"\xc0\xaf\"}}") << noData << decoding
                                        << QStringList();
        // Surrogates belong to UTF-16; their three-byte form is not valid UTF-8 and must not be
        // let through as a character.
        QTest::newRow("encoded surrogate")
            << 200 << QByteArray("{\"data\":{\"v\":\"\xed\xa0\x80\"}}") << noData << decoding << QStringList();
        // UTF-8 is checked in slices of 64 KiB: a character across the cut is still one character.
        const QString across = QString(65535 - 14, u'a') + QStringLiteral("\u6f22");
        // The text before the value is 14 bytes long, so with 65535 - 14 letters the last
        // character starts at offset 65535, the final byte of the first slice. Its other two bytes
        // fall in the second slice.
        QTest::newRow("character across a slice") << 200 << QByteArray(R"({"data":{"v":")" + across.toUtf8() + R"("}})")
                                                  << QVariant(QVariantMap { { "v", across } }) << none << QStringList();
        QTest::newRow("array at top") << 200 << QByteArray(R"([{"data":{}}])") << noData << decoding << QStringList();
        QTest::newRow("data an array") << 200 << QByteArray(R"({"data":[]})") << noData << decoding << QStringList();
        QTest::newRow("errors an object")
            << 200 << QByteArray(R"({"errors":{}})") << noData << decoding << QStringList();
        // A message is required in each error, and one malformed error makes the whole answer
        // unreadable instead of being skipped.
        QTest::newRow("error without message")
            << 200 << QByteArray(R"({"errors":[{"path":["a"]}]})") << noData << decoding << QStringList();
        // JSON has a single number type, so a line of 1.5 parses as JSON and has to be refused by
        // a check of its own.
        QTest::newRow("fractional line") << 200
                                         << QByteArray(
                                                R"({"errors":[{"message":"m","locations":[{"line":1.5,"column":1}]}]})")
                                         << noData << decoding << QStringList();
        QTest::newRow("path a string") << 200 << QByteArray(R"({"errors":[{"message":"m","path":"a"}]})") << noData
                                       << decoding << QStringList();
        QTest::newRow("error extensions a list") << 200 << QByteArray(R"({"errors":[{"message":"m","extensions":[]}]})")
                                                 << noData << decoding << QStringList();
        // An explicit null for errors or extensions means the same as leaving the member out.
        QTest::newRow("null members") << 200 << QByteArray(R"({"data":{"a":1},"errors":null,"extensions":null})")
                                      << QVariant(object(R"({"a":1})").toVariantMap()) << none << QStringList();
    }

    // Runs one row through the server, the link and OperationOutcome, so it judges the two
    // conversions together.
    void answersBecomeOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QVariant, data);
        QFETCH(int, failure);
        QFETCH(QStringList, graphqlMessages);

        HttpsTestServer server;
        server.answerAlways(HttpsTestServer::Reply::json(status, body));
        const LinkResult result = exchange(server.baseUrl());
        const OperationOutcome outcome = OperationOutcome::fromNetwork(result);

        // Only a server failure's text quotes the body: any other answer lets its bytes go once they are parsed, or
        // a long list's answer would be held twice over while it is stored and shown.
        if (const auto *answer = std::get_if<ServiceAnswer>(&result))
            QVERIFY(answer->body.isEmpty());
        QCOMPARE(outcome.source(), OperationOutcome::Source::Network);
        QCOMPARE(outcome.hasData(), data.isValid());
        if (data.isValid())
            QCOMPARE(outcome.dataMap(), data.toMap());
        // Either cause makes an error. In "500 with errors" the message list is empty and the
        // failure alone counts; in "errors without data" it is the other way round.
        QCOMPARE(outcome.hasError(), failure >= 0 || !graphqlMessages.isEmpty());
        if (!outcome.hasError())
            return;
        const OperationError &error = *outcome.error();
        QCOMPARE(error.transport.has_value(), failure >= 0);
        if (error.transport)
            QCOMPARE(int(error.transport->kind), failure);
        QStringList messages;
        for (const GraphQLError &each : error.graphqlErrors.kept)
            messages.append(each.message);
        // Comparing the lists also fixes the order of the messages, which must be that of the
        // answer.
        QCOMPARE(messages, graphqlMessages);
        // A server failure keeps the whole answer, the service's own errors included, for its text.
        if (failure == int(TransportFailure::Kind::Server))
            QVERIFY2(error.text().contains(QString::fromUtf8(body)), qPrintable(error.text()));
    }

    // Qt turns several of these statuses into reply errors of its own; each is still an answer whose body
    // is read and whose status is judged.
    void everyStatusIsAnAnswer_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : { 201, 202, 300, 307, 308, 400, 401, 403, 407, 418, 429, 500, 503, 504 })
            QTest::newRow(QByteArray::number(status)) << status;
    }

    void everyStatusIsAnAnswer()
    {
        QFETCH(int, status);
        HttpsTestServer server;
        server.answerAlways(HttpsTestServer::Reply::json(status, R"({"data":{"version":"v3.0.0"}})"));
        const LinkResult result = exchange(server.baseUrl());
        // One request shows that neither a redirect status such as 307 nor a challenge such as 401
        // made Qt send the operation again.
        QCOMPARE(server.requests().size(), 1);
        const QJsonObject data = object(R"({"version":"v3.0.0"})");
        // The body is the same for each status, so the status alone decides: 201 and 202 give an
        // answer, and from 300 on it is a server failure that still carries the parsed data.
        if (status < 300) {
            QVERIFY(std::holds_alternative<ServiceAnswer>(result));
            QCOMPARE(std::get<ServiceAnswer>(result).data, data);
        } else {
            QCOMPARE(kindOf(result), TransportFailure::Kind::Server);
            QCOMPARE(std::get<TransportFailure>(result).answer->data, data);
        }
    }

    // The excess is counted from the cap, and the row with 0 fixes the boundary: an answer of
    // exactly the permitted length is accepted.
    void answersOverTheCapAreRefusedUnread_data()
    {
        QTest::addColumn<qint64>("excess");
        QTest::newRow("at the cap") << qint64(0);
        QTest::newRow("one byte over") << qint64(1);
        QTest::newRow("far over") << qint64(100000);
    }

    void answersOverTheCapAreRefusedUnread()
    {
        QFETCH(qint64, excess);
        // Qt gives this warning when a closed device is read, so the test also fails if the reply
        // is read after it has been closed.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
        const qint64 cap = 4096;
        const QByteArray frame = R"({"data":{"pad":""}})";
        // The frame is 19 bytes and the padding goes in at 16, between the two quotes, so the JSON
        // stays valid. With no excess that is 4096 - 19 = 4077 letters and a body of 4096 bytes.
        const QByteArray body
            = QByteArray(frame).insert(frame.size() - 3, QByteArray(cap + excess - frame.size(), 'x'));
        QCOMPARE(body.size(), cap + excess);
        HttpsTestServer server;
        server.answerAlways(HttpsTestServer::Reply::json(200, body));
        const LinkResult result
            = exchange(server.baseUrl(), QStringLiteral("query Q { pad }"), {}, { .maxAnswerBytes = cap });
        if (excess == 0) {
            QVERIFY(std::holds_alternative<ServiceAnswer>(result));
            return;
        }
        QCOMPARE(kindOf(result), TransportFailure::Kind::Decoding);
        // The text names the limit, not the length of the answer, so both rows over the cap expect
        // the same words.
        QCOMPARE(std::get<TransportFailure>(result).error, QStringLiteral("the answer is longer than 4096 bytes"));
    }

    // Bytes are counted as they arrive, not when Qt next reports progress: an answer that stops one byte past the
    // cap, or only announces a body past it, fails at once instead of waiting on the silence.
    void answersOverTheCapFailWithoutWaitingForTheirEnd_data()
    {
        QTest::addColumn<HttpsTestServer::Reply>("reply");
        // The shift is done in qint64, the type the parameter is given in. The size is far beyond
        // the cap, and none of it has to arrive for the answer to be refused.
        QTest::newRow("announced") << HttpsTestServer::Reply::announcingThenSilent(qint64(1) << 30);
        // A chunked answer has no length in its head, so here only counting the bytes that arrive
        // can find the one past the cap.
        QTest::newRow("chunked") << HttpsTestServer::Reply::chunkedThenSilent(4096 + 1);
    }

    void answersOverTheCapFailWithoutWaitingForTheirEnd()
    {
        QFETCH(HttpsTestServer::Reply, reply);
        HttpsTestServer server;
        server.answerAlways(reply);
        // An hour of permitted silence is far more than the 20 seconds exchange waits: if the cap
        // did not end the exchange, the run would stop there.
        const LinkResult result = exchange(server.baseUrl(), QStringLiteral("query Q { pad }"), {},
            { .maxAnswerBytes = 4096, .maxSilenceAfterHead = std::chrono::hours(1) });
        QCOMPARE(kindOf(result), TransportFailure::Kind::Decoding);
        QCOMPARE(std::get<TransportFailure>(result).error, QStringLiteral("the answer is longer than 4096 bytes"));
    }

    // Every error is checked, the first hundred kept, and the text says how many more there were.
    void manyErrorsAreCountedNotKept()
    {
        // The list is left open here and closed with "]}" at each use, so the same text can be
        // altered and sent a second time.
        QByteArray body = R"({"data":null,"errors":[)";
        for (int i = 0; i < 250; ++i)
            body += (i ? "," : "") + QByteArray(R"({"message":"e)") + QByteArray::number(i) + "\"}";
        HttpsTestServer server;
        server.answerAlways(HttpsTestServer::Reply::json(200, body + "]}"));
        const OperationOutcome outcome = OperationOutcome::fromNetwork(exchange(server.baseUrl()));
        QVERIFY(outcome.hasError());
        const GraphQLErrorList &errors = outcome.error()->graphqlErrors;
        QCOMPARE(errors.kept.size(), GraphQLErrorList::maxKept);
        // Numbering starts at 0, so the hundredth error is e99, and 250 - 100 leaves the 150 that
        // are only counted.
        QCOMPARE(errors.kept.last().message, QStringLiteral("e99"));
        QCOMPARE(errors.more, 150);
        QVERIFY2(outcome.errorText().endsWith(QStringLiteral("e99, locations: null, path: null, extensions: null), "
                                                             "and 150 more])")),
            qPrintable(outcome.errorText().right(200)));

        // The last error lies well past the hundred that are kept. That its numeric message spoils
        // the whole answer shows that errors are checked even when they are not stored.
        body.replace(R"({"message":"e249"})", R"({"message":7})");
        server.answerAlways(HttpsTestServer::Reply::json(200, body + "]}"));
        QCOMPARE(kindOf(exchange(server.baseUrl())), TransportFailure::Kind::Decoding);
    }

    // A failure's text can quote a whole answer; standard error gets only its start.
    void diagnosticsQuoteABoundedPrefix()
    {
        // The message handler is a plain function pointer, so its lambda cannot capture anything
        // and needs a static list. The list outlives the call and is therefore cleared first.
        static QStringList logged;
        logged.clear();
        // While this handler is installed, messages of other categories are dropped, so the count
        // below covers the service's own lines and nothing else.
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
                  if (QLatin1String(context.category) == QLatin1String("tessarine.service"))
                      logged.append(message);
              });
        HttpsTestServer server;
        server.answerAlways(
            HttpsTestServer::Reply::json(500, R"({"errors":[{"message":")" + QByteArray(100000, 'x') + R"("}]})"));
        const LinkResult result = exchange(server.baseUrl());
        // The old handler goes back before the first check, because a failing check returns at
        // once and would leave this one installed for the tests that follow.
        qInstallMessageHandler(previous);
        QCOMPARE(kindOf(result), TransportFailure::Kind::Server);
        QCOMPARE(logged.size(), 1);
        // The body alone has more than 100000 characters, so a line below 2100 must have been cut;
        // the ending checked next tells the reader that it was.
        QVERIFY2(logged.first().size() < 2100, qPrintable(logged.first().right(100)));
        QVERIFY2(logged.first().endsWith(QStringLiteral("more characters)")), qPrintable(logged.first().right(100)));
    }

    // The second row passes its length, 18, because the bytes contain zeros, at which a plain C
    // string would end.
    void anUndecodableCompressedBodyIsADecodingFailureOfItsOwn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not gzip at all") << QByteArray("not gzip at all, but long enough to be tried");
        // A gzip head, then a deflate block of a type that does not exist.
        QTest::newRow("a broken deflate stream")
            << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\xff\xff\xff\xff\xff\xff\xff", 18);
    }

    // The text says which decoding failed and why, even where Qt's decoder names no reason.
    void anUndecodableCompressedBodyIsADecodingFailureOfItsOwn()
    {
        QFETCH(QByteArray, body);
        HttpsTestServer server;
        // The head promises gzip, so the unpacking fails before there is any JSON to judge; the
        // error must say so and not blame the JSON.
        server.answerAlways({ .status = 200,
            .headers = { { "Content-Type", "application/json" }, { "Content-Encoding", "gzip" } },
            .body = body });
        const LinkResult result = exchange(server.baseUrl());
        QCOMPARE(kindOf(result), TransportFailure::Kind::Decoding);
        const QString error = std::get<TransportFailure>(result).error;
        const QString lead = QStringLiteral("the gzip body could not be unpacked: ");
        QVERIFY2(error.startsWith(lead), qPrintable(error));
        // Requires at least four characters after the lead, so an empty or token reason does not
        // pass.
        QVERIFY2(error.size() > lead.size() + 3, qPrintable(error));
    }

    // Qt refuses a head of more than 100 fields and then reads the body until the connection closes,
    // which a kept-alive connection never does: the silence after the head ends it.
    void aHeadOfTooManyFieldsFailsAfterTheSilence()
    {
        HttpsTestServer server;
        HttpsTestServer::Headers headers;
        // 150 fields are clearly over the limit of 100, whatever few the server adds itself.
        for (int i = 0; i < 150; ++i)
            headers.append({ "X-Field-" + QByteArray::number(i), "value" });
        const QByteArray body = R"({"data":{"a":1}})";
        server.answerAlways({ .status = 200, .headers = headers, .body = body });
        testing::ManualTimerSource timers;
        // This link is built here and not by exchange because it needs the manual clock: the 30
        // seconds pass only when the test advances them.
        HttpLink link(*m_network, server.baseUrl(), nullptr, { .maxSilenceAfterHead = 30s }, &timers);
        std::optional<LinkResult> result;
        link.send(QStringLiteral("{ a }"), {}, this, [&](const LinkResult &answer) { result = answer; });
        // The reader is made in the course of the exchange, so the test waits for it to appear
        // among the link's children, then uses its byte count to know when the body is in.
        BoundedReader *reader = nullptr;
        QTRY_VERIFY((reader = link.findChild<BoundedReader *>()));
        // Every byte the server sends is in: from here on only the silence watch can end the exchange, and it does
        // so inside the timer's action. Head and body may come in one read or two, so the watch started either after
        // the last byte (the first 30 s end it) or before it (it starts again once, and the next 30 s end it).
        QTRY_COMPARE(reader->received(), qint64(body.size()));
        for (int watch = 1; !result; ++watch) {
            QVERIFY2(watch <= 2, "the watch starts again at most once after the last byte");
            QCOMPARE(timers.pendingCount(), 1);
            // Stopping one millisecond short and then adding it pins the limit from both sides:
            // nothing at 29999 ms, the end at 30000 ms.
            timers.advance(29999ms);
            QVERIFY(!result);
            timers.advance(1ms);
        }
        QCOMPARE(kindOf(*result), TransportFailure::Kind::BrokenAnswer);
        QCOMPARE(std::get<TransportFailure>(*result).error,
            QStringLiteral("no more of the answer came for 30000 ms after its head"));
    }

    void aRedirectIsReadNotFollowed()
    {
        HttpsTestServer server;
        // The target is on the same server, so a redirect that was followed would show up as a
        // second request. The 302 is then judged like other statuses from 300 on, with its body
        // kept in the failure.
        server.answerAlways({ .status = 302,
            .headers = { { "Location", server.baseUrl().resolved(QUrl("elsewhere")).toEncoded() },
                { "Content-Type", "application/json" } },
            .body = R"({"data":{"moved":true}})" });
        const LinkResult result = exchange(server.baseUrl());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(kindOf(result), TransportFailure::Kind::Server);
        QCOMPARE(std::get<TransportFailure>(result).answer->data, object(R"({"moved":true})"));
    }

    void aCutBodyIsABrokenAnswer()
    {
        HttpsTestServer server;
        // The status line and head do arrive here, which separates this from a send failure: the
        // answer began and then broke off.
        server.answerAlways({ .body = R"({"data":{"allMovieNames":["one","two","three","four"]}})",
            .behaviour = HttpsTestServer::Behaviour::CutBody });
        const LinkResult result = exchange(server.baseUrl());
        QCOMPARE(kindOf(result), TransportFailure::Kind::BrokenAnswer);
        const QString text = std::get<TransportFailure>(result).text();
        // The address is the base with "graphql" appended, the place the request went to, not the
        // base that the link was given.
        QVERIFY2(text.startsWith(QStringLiteral("Failed to connect to ") + server.baseUrl().toString() + "graphql: "),
            qPrintable(text));
    }

    void failuresBeforeTheAnswerHeadAreSendFailures_data()
    {
        QTest::addColumn<int>("where");
        QTest::newRow("refused connection") << 0;
        QTest::newRow("untrusted certificate") << 1;
        QTest::newRow("closed before the status line") << 2;
    }

    void failuresBeforeTheAnswerHeadAreSendFailures()
    {
        QFETCH(int, where);
        std::unique_ptr<HttpsTestServer> server;
        QUrl base;
        if (where == 0) {
            // The probe finds a free port and gives it up at the end of this block, so nothing
            // listens there when the exchange runs and the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            base = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(probe.serverPort()));
        } else {
            server = std::make_unique<HttpsTestServer>(
                where == 1 ? testing::testCertificates().untrusted : testing::testCertificates().trusted);
            // In the untrusted row this behaviour is not reached, because the handshake fails
            // first; the empty request list below confirms it.
            server->answerAlways({ .behaviour = HttpsTestServer::Behaviour::CloseBeforeStatus });
            base = server->baseUrl();
        }
        const LinkResult result = exchange(base);
        QCOMPARE(kindOf(result), TransportFailure::Kind::Send);
        const QString text = std::get<TransportFailure>(result).text();
        QVERIFY2(text.contains(base.toString() + QStringLiteral("graphql: ")), qPrintable(text));
        if (where == 1)
            QVERIFY(server->requests().isEmpty());
        // Qt's HTTP layer would send it again by itself on a fresh connection; a POST goes out once.
        if (where == 2)
            QCOMPARE(server->requests().size(), 1);
    }

    // Compares whole texts, so a change in wording, order or punctuation fails here. Absent values
    // read as null, whereas an empty error list reads as [].
    void errorTextsReadInTheirOrder()
    {
        // Has each optional part filled in, two locations among them, to show the separators; the
        // second error in the check has only a message and shows the null forms.
        const GraphQLError full { .message = QStringLiteral("No movie"),
            .locations = QList<GraphQLError::Location> { { 2, 3 }, { 4, 1 } },
            .path = QJsonArray { "movie", 0 },
            .extensions = object(R"({"code":"NOT_FOUND"})") };
        QCOMPARE(
            (OperationError { .graphqlErrors = { .kept = { full, { .message = QStringLiteral("Second") } } } }.text()),
            QStringLiteral("Catalogue operation failed (transport failure: null, GraphQL errors: ["
                           "GraphQL error (message: No movie, locations: [(line 2, column 3), (line 4, column 1)], "
                           "path: [\"movie\",0], extensions: {\"code\":\"NOT_FOUND\"}), "
                           "GraphQL error (message: Second, locations: null, path: null, extensions: null)])"));

        // The same error appears in parsed form and in the raw body because the text of a server
        // failure prints both.
        const ServiceAnswer answer { .errors = GraphQLErrorList { .kept = { { .message = QStringLiteral("down") } } },
            .extensions = object(R"({"trace":1})"),
            .body = R"({"errors":[{"message":"down"}],"extensions":{"trace":1}})" };
        QCOMPARE((OperationError {
                     .transport = TransportFailure { .kind = TransportFailure::Kind::Server, .answer = answer } }
                         .text()),
            QStringLiteral("Catalogue operation failed (transport failure: Service reported a failure (error: null, "
                           "stack trace: null, answer: Answer (data: null, errors: [GraphQL error (message: down, "
                           "locations: null, path: null, extensions: null)], extensions: {\"trace\":1}, body: "
                           R"({"errors":[{"message":"down"}],"extensions":{"trace":1}})"
                           ")), GraphQL errors: [])"));
        // The kinds differ in which parts they print: this one has no place for an answer, while
        // the send failure below prints its missing answer as null.
        QCOMPARE((TransportFailure {
                     .kind = TransportFailure::Kind::Decoding, .error = QStringLiteral("the answer is empty") }
                         .text()),
            QStringLiteral("Answer could not be read (error: the answer is empty, stack trace: null)"));
        QCOMPARE(
            (TransportFailure { .kind = TransportFailure::Kind::Send, .error = QStringLiteral("x: refused") }.text()),
            QStringLiteral("Request could not be sent (error: x: refused, stack trace: null, answer: null)"));
        // Here the text is built from the address and the error alone, with no stack trace part.
        QCOMPARE((TransportFailure { .kind = TransportFailure::Kind::BrokenAnswer,
                     .error = QStringLiteral("closed"),
                     .address = QStringLiteral("https://h/graphql") }
                         .text()),
            QStringLiteral("Failed to connect to https://h/graphql: closed"));
        QCOMPARE((TransportFailure { .kind = TransportFailure::Kind::Other, .error = QStringLiteral("no operation") }
                         .text()),
            QStringLiteral("Operation could not run (error: no operation, stack trace: null)"));
    }
};

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display.
QTEST_GUILESS_MAIN(HttpLinkTest)
#include "tst_httplink.moc"
