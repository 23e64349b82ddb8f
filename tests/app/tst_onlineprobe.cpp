/*
 * Runs the online probe against a local HTTPS server and checks the one-word lines it writes to a
 * recording console: "fetched" for a 200, "running" for another status, "error" when no usable
 * answer comes. Time is a hand-driven timer source, so the ten-second retry wait passes without
 * real waiting. Most tests set the server's answer, start the probe, let the event loop run until
 * the expected lines appear, then check whether a retry is pending. The answer has to be set
 * before the probe starts, since its first request goes out at once.
 */
#include "app/shell/onlineprobe.h"
#include "platform/extraroots.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <algorithm>

using namespace tessarine;
using namespace tessarine::testing;
using namespace std::chrono_literals;
using Reply = HttpsTestServer::Reply;

class OnlineProbeTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in this order and destroyed in reverse. The probe's initialiser uses
        // the other three, so it must stay last.
        HttpsTestServer server;
        RecordingConsole console;
        ManualTimerSource timers;
        OnlineProbe probe { server.baseUrl(), console, timers };
    };

    static Reply status(int code) { return Reply { .status = code, .headers = {}, .body = "probe answer" }; }

    // The probe's requests made and not yet answered. Each attempt makes its request at once, on a client of its
    // own under the probe, so this shows a request the moment it is made, long before the server sees it.
    static int inFlight(const OnlineProbe &probe)
    {
        // The search is recursive, so it reaches replies that sit under a client rather than
        // directly under the probe. A finished reply can remain a child until it is deleted, hence
        // the filter below.
        const QList<QNetworkReply *> replies = probe.findChildren<QNetworkReply *>();
        return int(std::count_if(
            replies.begin(), replies.end(), [](const QNetworkReply *reply) { return !reply->isFinished(); }));
    }

private slots:
    // Runs once before the first test; without the test authority the TLS handshakes with the
    // local server would fail.
    void initTestCase() { trustExtraRoots({ testCertificates().trusted.authority }); }

    void anAnswerOf200EndsTheProbe()
    {
        Fixture f;
        f.server.answerAlways(status(200));
        f.probe.online_test_url();
        // Compares the whole list, so an extra line before "fetched" fails too.
        QTRY_COMPARE(f.console.lines, QStringList { "fetched" });
        QCOMPARE(f.timers.pendingCount(), 0);
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().method, "GET");
        QCOMPARE(f.server.requests().first().target, "/");
    }

    // Only the status matters, but an answer that never ends would hold the probe, and its bytes, for ever.
    void anAnswerPastItsCapIsAnError_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("announced") << Reply::announcingThenSilent(qint64(1) << 30);
        // A chunked answer states no length, so only counting the received bytes can reveal the
        // excess: 1,048,577 here, one more than 1 MiB.
        QTest::newRow("chunked") << Reply::chunkedThenSilent(1024 * 1024 + 1);
    }

    void anAnswerPastItsCapIsAnError()
    {
        QFETCH(Reply, reply);
        Fixture f;
        f.server.answerAlways(reply);
        f.probe.online_test_url();
        QTRY_COMPARE(f.console.lines, QStringList { "error" });
        QCOMPARE(f.timers.pendingCount(), 0);
    }

    void otherStatusesRetryEveryTenSecondsAfterTheWait_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("404") << 404;
        QTest::newRow("502") << 502;
    }

    void otherStatusesRetryEveryTenSecondsAfterTheWait()
    {
        QFETCH(int, code);
        Fixture f;
        f.server.answerAlways(status(code));
        f.probe.online_test_url();
        // Each pass starts with one more answer than the last and ends by sending the next
        // request, so the server has seen four requests after the third pass.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QTRY_COMPARE(f.console.lines.size(), attempt);
            QCOMPARE(f.console.lines.last(), "running");
            QCOMPARE(f.server.requests().size(), attempt);
            QCOMPARE(inFlight(f.probe), 0);
            QCOMPARE(f.timers.pendingCount(), 1);
            // 9999 ms must not trigger the retry and the next 1 ms must, which pins the wait to
            // exactly 10 s.
            f.timers.advance(9999ms);
            QCOMPARE(inFlight(f.probe), 0);
            f.timers.advance(1ms);
            QCOMPARE(inFlight(f.probe), 1);
            // The request exists as soon as the timer fires, but reaches the server only through
            // the event loop, so this count is waited for.
            QTRY_COMPARE(f.server.requests().size(), attempt + 1);
        }
    }

    // Qt turns several of these into reply errors of its own; each is still an answer.
    void everyStatusButTwoHundredIsRunning_data()
    {
        QTest::addColumn<int>("code");
        for (const int code : { 201, 204, 300, 304, 400, 401, 407, 418, 429, 500, 503, 504 })
            QTest::newRow(QByteArray::number(code)) << code;
    }

    void everyStatusButTwoHundredIsRunning()
    {
        QFETCH(int, code);
        Fixture f;
        f.server.answerAlways(status(code));
        f.probe.online_test_url();
        QTRY_COMPARE(f.console.lines, QStringList { "running" });
        QCOMPARE(f.timers.pendingCount(), 1);
    }

    void aServiceThatComesUpIsFetchedAfterOneWait()
    {
        Fixture f;
        int answered = 0;
        // The first request sees 0 and gets 503; the second sees 1 and gets 200.
        f.server.setResponder([&](const HttpsTestServer::Request &) { return status(answered++ == 0 ? 503 : 200); });
        f.probe.online_test_url();
        QTRY_COMPARE(f.console.lines, QStringList { "running" });
        f.timers.advance(10s);
        QTRY_COMPARE(f.console.lines, (QStringList { "running", "fetched" }));
        QCOMPARE(f.timers.pendingCount(), 0);
    }

    void redirectsAreFollowedUpToFive_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QString>("line");
        QTest::newRow("five") << 5 << "fetched";
        QTest::newRow("six") << 6 << "error";
    }

    void redirectsAreFollowedUpToFive()
    {
        QFETCH(int, redirects);
        QFETCH(QString, line);
        Fixture f;
        f.server.setResponder([&](const HttpsTestServer::Request &request) {
            // "/" leaves an empty string, which converts to 0, and "/3" gives 3. With five
            // redirects, hops 0 to 4 redirect and "/5" answers 200; with six, "/5" redirects once
            // more.
            const int hop = request.target.mid(1).toInt();
            if (hop >= redirects)
                return status(200);
            return Reply {
                .status = 302, .headers = { { "Location", "/" + QByteArray::number(hop + 1) } }, .body = {}
            };
        });
        f.probe.online_test_url();
        QTRY_COMPARE(f.console.lines, QStringList { line });
        QCOMPARE(f.timers.pendingCount(), 0);
    }

    void noAnswerEndsTheProbeWithError_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("closed before the status line") << int(HttpsTestServer::Behaviour::CloseBeforeStatus);
        // A negative value selects the case with no listener instead of a server behaviour.
        QTest::newRow("refused") << -1;
    }

    void noAnswerEndsTheProbeWithError()
    {
        QFETCH(int, behaviour);
        RecordingConsole console;
        ManualTimerSource timers;
        HttpsTestServer server;
        QUrl address = server.baseUrl();
        if (behaviour < 0) {
            // Listening without a port lets the system choose a free one. The listener closes at
            // the end of this block, so the probe's later connection finds nobody there.
            QTcpServer unused;
            QVERIFY(unused.listen(QHostAddress::LocalHost));
            // Read while still listening, because a closed server reports port 0.
            address.setPort(unused.serverPort());
        } else {
            server.answerAlways(Reply { .behaviour = HttpsTestServer::Behaviour(behaviour) });
        }
        OnlineProbe probe(address, console, timers);
        probe.online_test_url();
        QTRY_COMPARE(console.lines, QStringList { "error" });
        QCOMPARE(timers.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(OnlineProbeTest)
#include "tst_onlineprobe.moc"
