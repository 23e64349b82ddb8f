#include "platform/extraroots.h"
#include "tests/support/httpstestserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using tessarine::admitExtraRoots;
using tessarine::trustExtraRoots;
using tessarine::testing::faultyIdentities;
using tessarine::testing::HttpsTestServer;
using tessarine::testing::testCertificates;
using tessarine::testing::TlsIdentity;

Q_DECLARE_METATYPE(TlsIdentity)

namespace {

struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    qsizetype requestsServed = 0;
};

// One GET over real TLS to a loopback server presenting `identity`, asked for by `host`.
Outcome fetch(QNetworkAccessManager &network, const TlsIdentity &identity, const QString &host)
{
    HttpsTestServer server(identity);
    server.answerAlways(HttpsTestServer::Reply { .status = 200, .body = "ok" });
    QUrl address = server.baseUrl();
    address.setHost(host);
    QNetworkReply *reply = network.get(QNetworkRequest(address));
    // The server answers on this thread: wait without blocking it.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000))
        qFatal("no answer from the loopback server");
    Outcome outcome { reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        server.requests().size() };
    delete reply;
    return outcome;
}

} // namespace

// The extra root is trusted beside the system's, for exactly the chains it verifies itself for the host asked for:
// every other fault of a handshake stays fatal, and no request reaches such a server.
class ExtraRootsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { trustExtraRoots({ faultyIdentities().sound.authority }); }
    void cleanupTestCase() { trustExtraRoots({}); }

    void onlyChainsTheExtraRootVerifiesForTheHostPass_data()
    {
        QTest::addColumn<TlsIdentity>("identity");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        const auto &faulty = faultyIdentities();
        QTest::newRow("its server, by address") << faulty.sound << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("its server, by name") << faulty.sound << QStringLiteral("localhost") << true;
        QTest::newRow("its certificate for another host") << faulty.wrongHost << QStringLiteral("localhost") << false;
        QTest::newRow("its certificate, expired") << faulty.expired << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("a chain from another CA")
            << testCertificates().untrusted << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("self-signed") << faulty.selfSigned << QStringLiteral("localhost") << false;
    }

    void onlyChainsTheExtraRootVerifiesForTheHostPass()
    {
        QFETCH(TlsIdentity, identity);
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        QNetworkAccessManager network;
        admitExtraRoots(network);
        const Outcome outcome = fetch(network, identity, host);
        if (accepted) {
            QCOMPARE(outcome.error, QNetworkReply::NoError);
            QCOMPARE(outcome.status, 200);
            QCOMPARE(outcome.requestsServed, 1);
        } else {
            QCOMPARE(outcome.error, QNetworkReply::SslHandshakeFailedError);
            QCOMPARE(outcome.requestsServed, 0);
        }
    }

    // The check on its own, without the handshake's own findings: chain, name, validity and issuer each refuse.
    void theRootsAloneVerifyChainAndHost_data()
    {
        QTest::addColumn<QList<QSslCertificate>>("chain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("verified");
        const auto &faulty = faultyIdentities();
        const auto chainOf = [](const TlsIdentity &identity) {
            return QList<QSslCertificate> { identity.certificate, identity.authority };
        };
        QTest::newRow("its server, by name") << chainOf(faulty.sound) << QStringLiteral("localhost") << true;
        QTest::newRow("its server without the root")
            << QList { faulty.sound.certificate } << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("another name") << chainOf(faulty.sound) << QStringLiteral("elsewhere.invalid") << false;
        QTest::newRow("another address") << chainOf(faulty.sound) << QStringLiteral("127.0.0.2") << false;
        QTest::newRow("no host") << chainOf(faulty.sound) << QString() << false;
        QTest::newRow("another host's") << chainOf(faulty.wrongHost) << QStringLiteral("localhost") << false;
        QTest::newRow("expired") << chainOf(faulty.expired) << QStringLiteral("localhost") << false;
        QTest::newRow("self-signed") << QList { faulty.selfSigned.certificate } << QStringLiteral("localhost") << false;
        QTest::newRow("another CA's, its root sent along")
            << chainOf(testCertificates().untrusted) << QStringLiteral("localhost") << false;
        QTest::newRow("no chain") << QList<QSslCertificate>() << QStringLiteral("localhost") << false;
    }

    void theRootsAloneVerifyChainAndHost()
    {
        QFETCH(QList<QSslCertificate>, chain);
        QFETCH(QString, host);
        QFETCH(bool, verified);
        QCOMPARE(tessarine::rootsVerifyServerChain({ faultyIdentities().sound.authority }, chain, host), verified);
        QVERIFY(!tessarine::rootsVerifyServerChain({}, chain, host));
    }

    // An access manager that was not given the extra roots, and one given them while none is trusted, refuse even
    // the extra root's own server: nothing but the system's roots is trusted by default.
    void withoutAdmissionOrRootTheSystemRootsAloneDecide()
    {
        QNetworkAccessManager plain;
        QCOMPARE(fetch(plain, faultyIdentities().sound, QStringLiteral("127.0.0.1")).error,
            QNetworkReply::SslHandshakeFailedError);
        trustExtraRoots({});
        QNetworkAccessManager admitted;
        admitExtraRoots(admitted);
        QCOMPARE(fetch(admitted, faultyIdentities().sound, QStringLiteral("127.0.0.1")).error,
            QNetworkReply::SslHandshakeFailedError);
    }

    // The extra root as PEM text, as a build embeds it, is read when a handshake first needs it.
    void theRootMayComeAsPemText()
    {
        tessarine::trustExtraRootsPem(faultyIdentities().sound.authority.toPem());
        QNetworkAccessManager network;
        admitExtraRoots(network);
        QCOMPARE(fetch(network, faultyIdentities().sound, QStringLiteral("127.0.0.1")).status, 200);
    }
};

QTEST_GUILESS_MAIN(ExtraRootsTest)
#include "tst_extraroots.moc"
