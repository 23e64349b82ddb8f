/*
 * Starts the program's state against a local HTTPS test server and checks how the version answer
 * steers it: the phase it reaches, the console lines and the link it launches. A `Startup` holds
 * all objects of one run; `takeServices` sets the state going, and `phaseChanged` tells when the
 * answer has been judged. In the table only the exact text `v3.0.0` opens the catalogue, and the
 * other answers, or none, end in the outdated phase. The remaining tests count POST requests,
 * which shows that a check sent early replaces the state's own.
 */
#include "app/common/appservices.h"
#include "app/shell/earlyversioncheck.h"
#include "app/shell/myappstate.h"
#include "platform/extraroots.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/httpstestserver.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace tessarine;
using namespace tessarine::testing;
using Reply = HttpsTestServer::Reply;

// Everything start-up needs, with the catalogue service at `catalogueBase` and fakes for the rest; with `sentEarly`,
// the version check is sent before the state is made, as the program does.
struct Startup {
    explicit Startup(const QUrl &catalogueBase, bool sentEarly = false)
        : fakes({ .catalogueBase = catalogueBase, .webBase = QUrl("https://pages.example.test/") }, network)
        , earlyCheck(sentEarly ? std::make_unique<EarlyVersionCheck>(fakes.link) : nullptr)
        , services(withVersionCheck(fakes.parts(), earlyCheck.get()))
    {
    }

    // Works on its own copy of the parts, so it can run inside the initialiser list before
    // `services` exists. A null `versionCheck` leaves the state to send the query itself.
    static AppServices::Parts withVersionCheck(AppServices::Parts parts, EarlyVersionCheck *versionCheck)
    {
        parts.versionCheck = versionCheck;
        return parts;
    }

    // The order of these members matters, since they are built from top to bottom and destroyed in
    // reverse. The fakes need the network, the two references and the early check need the fakes,
    // and the state goes away before the services it was given.
    QNetworkAccessManager network;
    TestAppServices fakes;
    RecordingConsole &console = fakes.console;
    RecordingUrlLauncher &launcher = fakes.launcher;
    std::unique_ptr<EarlyVersionCheck> earlyCheck;
    AppServices services;
    MyAppState state;
};

class VersionGateTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test; without this authority the TLS handshakes would fail and
    // even the current version would look unreachable.
    void initTestCase() { trustExtraRoots({ testCertificates().trusted.authority }); }

    void theAnswerDecidesWhichApplicationOpens_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: nobody listens
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("versionLine");
        QTest::addColumn<QString>("updateQuery");

        // Inserts `value` as raw JSON, so text must bring its own quotes: `"v3.0.0"` with quotes
        // becomes a string, while `300` stays a number and `null` a JSON null.
        const auto version
            = [](const QByteArray &value) { return R"({"data":{"__typename":"Query","version":)" + value + "}}"; };
        QTest::newRow("current") << version(R"("v3.0.0")") << int(MyAppState::Catalogue) << "Version: v3.0.0"
                                 << "version=v3.0.0";
        QTest::newRow("newer") << version(R"("v3.0.1")") << int(MyAppState::Outdated) << "Version: v3.0.1"
                               << "version=v3.0.1";
        QTest::newRow("other case") << version(R"("V3.0.0")") << int(MyAppState::Outdated) << "Version: V3.0.0"
                                    << "version=V3.0.0";
        // The answer is compared untrimmed, and its space must survive into the link as `%20`.
        QTest::newRow("trailing space") << version(R"("v3.0.0 ")") << int(MyAppState::Outdated) << "Version: v3.0.0 "
                                        << "version=v3.0.0%20";
        QTest::newRow("null") << version("null") << int(MyAppState::Outdated) << "Version: null"
                              << "version=new";
        QTest::newRow("not text") << version("300") << int(MyAppState::Outdated) << "Version: null"
                                  << "version=new";
        // The data names the current version, yet the `errors` entry makes the whole answer count
        // as no version.
        QTest::newRow("graphql error") << QByteArray(R"({"data":{"version":"v3.0.0"},"errors":[{"message":"no"}]})")
                                       << int(MyAppState::Outdated) << "Version: null"
                                       << "version=new";
        QTest::newRow("unreachable") << QByteArray() << int(MyAppState::Outdated) << "Version: null"
                                     << "version=new";
    }

    void theAnswerDecidesWhichApplicationOpens()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, phase);
        QFETCH(QString, versionLine);
        QFETCH(QString, updateQuery);

        HttpsTestServer server;
        // The version query is the POST and gets the row's answer; the later probe is a GET and
        // gets an empty object.
        server.setResponder([&](const HttpsTestServer::Request &request) {
            return request.method == "GET" ? Reply::json(200, "{}") : Reply::json(200, answer);
        });
        QUrl catalogueBase = server.baseUrl();
        if (answer.isEmpty()) {
            // Listening without a port number lets the system choose a free one. `unused` closes
            // at the end of this block, so the check then goes to a port where this test no longer
            // listens.
            QTcpServer unused;
            QVERIFY(unused.listen(QHostAddress::LocalHost));
            catalogueBase.setPort(unused.serverPort());
        }

        Startup startup(catalogueBase);
        MyAppState &state = startup.state;
        RecordingConsole &console = startup.console;
        QSignalSpy phaseChanges(&state, &MyAppState::phaseChanged);
        state.takeServices(startup.services);
        // Still pending here, because the reply can arrive only once the event loop runs in the
        // wait below.
        QCOMPARE(state.phase(), MyAppState::Pending);
        QVERIFY(phaseChanges.wait(10000));
        QCOMPARE(int(state.phase()), phase);
        QCOMPARE(phaseChanges.size(), 1);
        QCOMPARE(console.lines.value(0), versionLine);
        QCOMPARE(state.sharedClient() != nullptr, phase == MyAppState::Catalogue);

        // The probe starts after the line and reports on its own.
        QTRY_COMPARE(console.lines.size(), 2);
        QCOMPARE(console.lines.at(1), answer.isEmpty() ? "error" : "fetched");

        state._launchURL();
        QCOMPARE(
            startup.launcher.opened, QList<QUrl> { QUrl("https://pages.example.test/tessarine/docs?" + updateQuery) });
    }

    void theVersionQueryIsSentOnceOnItsOwnClient()
    {
        HttpsTestServer server;
        server.setResponder([](const HttpsTestServer::Request &request) {
            return request.method == "GET" ? Reply::json(200, "{}")
                                           : Reply::json(200, R"({"data":{"version":"v3.0.0"}})");
        });
        Startup startup(server.baseUrl());
        startup.state.takeServices(startup.services);
        QTRY_COMPARE(startup.console.lines.size(), 2);
        const auto posts = std::count_if(server.requests().begin(), server.requests().end(),
            [](const HttpsTestServer::Request &request) { return request.method == "POST"; });
        QCOMPARE(posts, 1);
        // The version query comes before the probe, hence `first()`. In the raw string each `\n`
        // is a backslash and a letter, just as JSON escapes a line break.
        QCOMPARE(server.requests().first().body,
            R"({"operationName":null,"variables":{},"query":"query MovieSearch {\n  __typename\n  version\n}"})");
    }

    // The check sent before the views load: its result reaches the state whether it came before the state was made
    // (as the state starts) or after, and the state sends no check of its own.
    void aCheckSentEarlyIsHandedToTheState_data()
    {
        QTest::addColumn<bool>("answeredFirst");
        QTest::newRow("answered before the state starts") << true;
        QTest::newRow("answered after") << false;
    }

    void aCheckSentEarlyIsHandedToTheState()
    {
        QFETCH(bool, answeredFirst);
        HttpsTestServer server;
        server.setResponder([](const HttpsTestServer::Request &request) {
            return request.method == "GET" ? Reply::json(200, "{}")
                                           : Reply::json(200, R"({"data":{"version":"v3.0.0"}})");
        });
        Startup startup(server.baseUrl(), true);
        QSignalSpy checked(startup.earlyCheck.get(), &EarlyVersionCheck::checked);
        if (answeredFirst)
            QVERIFY(checked.wait(10000));
        // Even an answer that has already arrived prints nothing until the state takes the
        // services.
        QVERIFY(startup.console.lines.isEmpty());

        QSignalSpy phaseChanges(&startup.state, &MyAppState::phaseChanged);
        startup.state.takeServices(startup.services);
        // With the answer already in, the phase changes inside `takeServices`, and waiting for
        // another signal would only time out. Otherwise the state must first be pending and then
        // follow the reply.
        if (!answeredFirst) {
            QCOMPARE(startup.state.phase(), MyAppState::Pending);
            QVERIFY(phaseChanges.wait(10000));
        }
        QCOMPARE(phaseChanges.size(), 1);
        QCOMPARE(startup.state.phase(), MyAppState::Catalogue);
        QTRY_COMPARE(startup.console.lines, (QStringList { "Version: v3.0.0", "fetched" }));
        const auto posts = std::count_if(server.requests().begin(), server.requests().end(),
            [](const HttpsTestServer::Request &request) { return request.method == "POST"; });
        QCOMPARE(posts, 1);
    }
};

QTEST_GUILESS_MAIN(VersionGateTest)
#include "tst_versiongate.moc"
