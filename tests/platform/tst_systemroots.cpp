#include "tests/support/httpstestserver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using tessarine::testing::HttpsTestServer;
using tessarine::testing::testCertificates;

// A build that embeds an extra root must still trust every root of the system. The system's store here is a
// folder of the test's own, mounted over the system certificate folder in a mount namespace of the helper alone, and
// it holds a CA that no other store has: the server it signed must be trusted, as must the extra root's.
class SystemRootsTest : public QObject {
    Q_OBJECT

private slots:
    void theSystemRootsStayTrustedBesideTheExtraOne()
    {
        if (geteuid() != 0)
            QSKIP("mounting a private system certificate store needs root; run the tests as root to check this");
        if (QProcess::execute(QStringLiteral("unshare"), { QStringLiteral("--mount"), QStringLiteral("true") }) != 0)
            QSKIP("this system allows no mount namespace (unshare --mount failed), so no private store can be made");

        // The "untrusted" identity's CA is in no real store: only the private one makes it a system root.
        const QByteArray systemCa = testCertificates().untrusted.authority.toPem();
        QTemporaryDir store;
        QVERIFY(store.isValid());
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QProcess hash;
        hash.start(
            QStringLiteral("openssl"), { QStringLiteral("x509"), QStringLiteral("-hash"), QStringLiteral("-noout") });
        hash.write(systemCa);
        hash.closeWriteChannel();
        QVERIFY(hash.waitForFinished(10000));
        const QString hashName = QString::fromLatin1(hash.readAllStandardOutput().trimmed()) + QStringLiteral(".0");
        // Both the names a system's store gives a root: its own, and the hash that lookups by issuer use.
        QVERIFY(write(store.filePath(QStringLiteral("private-ca.pem")), systemCa));
        QVERIFY(write(store.filePath(hashName), systemCa));
        QTemporaryDir work;
        const QString extraRoot = work.filePath(QStringLiteral("extra-ca.pem"));
        QVERIFY(write(extraRoot, testCertificates().trusted.authority.toPem()));

        HttpsTestServer systemSigned(testCertificates().untrusted);
        HttpsTestServer extraSigned(testCertificates().trusted);
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
            { QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral(R"(mount --bind "$1" /etc/ssl/certs && shift && exec "$@")"), QStringLiteral("sh"),
                store.path(), QStringLiteral(TRUST_PROBE), extraRoot, systemSigned.baseUrl().toString(),
                extraSigned.baseUrl().toString() });
        // The servers answer on this thread: wait without blocking it.
        QVERIFY(QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 30000));
        QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().right(2000).constData());
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u'\n'),
            QStringList({ QStringLiteral("ok 200"), QStringLiteral("ok 200") }));
    }
};

QTEST_GUILESS_MAIN(SystemRootsTest)
#include "tst_systemroots.moc"
