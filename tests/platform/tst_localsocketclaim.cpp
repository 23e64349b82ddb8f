#include "platform/activationrequest.h"
#include "platform/localsocketclaim.h"
#include "platform/singleinstance.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tessarine;

namespace {

const QString applicationId = QStringLiteral("org.tessarine.Tessarine");

// Runs `work` on a thread of its own, since a launch waits for the running copy's answer, which this thread's event
// loop gives; the test's event loop spins meanwhile until the thread is done.
void onOtherThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 20'000);
}

InstanceClaim launchedIn(const QString &folder, const ActivationRequest &launch)
{
    InstanceClaim claim = InstanceClaim::Unavailable;
    onOtherThread([&] { claim = LocalSocketClaim(applicationId, folder).claimOrHandOver(launch); });
    return claim;
}

// What a file at `path` is after a process that listened there was killed: a socket nothing answers on.
void leaveServerFileAt(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::copy(name.begin(), name.end(), address.sun_path);
    QCOMPARE(::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
    QVERIFY(QFileInfo(path).exists());
}

} // namespace

class LocalSocketClaimTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondLaunchHandsItsActivationToTheRunningCopy()
    {
        QTemporaryDir folder;
        LocalSocketClaim running(applicationId, folder.path());
        QSignalSpy activations(&running, &LocalSocketClaim::activationRequested);
        QCOMPARE(running.claimOrHandOver({}), InstanceClaim::Claimed);

        const ActivationRequest launch { QStringLiteral("token with spaces\nand a line"), QStringLiteral("id_TIME42") };
        QCOMPARE(launchedIn(folder.path(), launch), InstanceClaim::HandedOver);
        QTRY_COMPARE(activations.size(), 1);
        const auto request = activations.at(0).at(0).value<ActivationRequest>();
        QCOMPARE(request.activationToken, launch.activationToken);
        QCOMPARE(request.startupId, launch.startupId);

        QCOMPARE(launchedIn(folder.path(), {}), InstanceClaim::HandedOver);
        QTRY_COMPARE(activations.size(), 2);
    }

    void aServerFileLeftByAKilledCopyIsTakenOver()
    {
        QTemporaryDir folder;
        LocalSocketClaim claim(applicationId, folder.path());
        leaveServerFileAt(claim.serverName());
        QCOMPARE(claim.claimOrHandOver({}), InstanceClaim::Claimed);
        QCOMPARE(launchedIn(folder.path(), {}), InstanceClaim::HandedOver);
    }

    void aLaunchFindingNoCopyClaimsTheSessionItself()
    {
        QTemporaryDir folder;
        LocalSocketClaim claim(applicationId, folder.path());
        QCOMPARE(claim.claimOrHandOver({}), InstanceClaim::Claimed);
        // Only the server is left: the lock is the looking launch's, for as long as it looks.
        QCOMPARE(QDir(folder.path()).entryList(QDir::System | QDir::Files), QStringList { applicationId });
    }

    // Where the session advertises no bus, the bus library's first ask would start one (it forks the program to), so
    // the start settles the session bus at the address such a session's bus would have; where it advertises one, the
    // claim asks when it comes to it. Qt keeps the session bus it was asked for under one name, found or not.
    void theStartSettlesTheSessionBusOnlyWhereTheSessionAdvertisesNone()
    {
        const auto settled = [] { return !QDBusConnection(QStringLiteral("qt_default_session_bus")).name().isEmpty(); };
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.filePath(QStringLiteral("elsewhere")).toLocal8Bit());
        SingleInstance::settleTheSessionBus();
        QVERIFY(!settled());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QFile socket(runtime.filePath(QStringLiteral("bus")));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        SingleInstance::settleTheSessionBus();
        QVERIFY(!settled());
        QVERIFY(socket.remove());

        SingleInstance::settleTheSessionBus();
        QVERIFY(settled());
        QVERIFY2(!QDBusConnection::sessionBus().isConnected(), "no bus where the session advertises none");
        QVERIFY2(!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "the environment is as it was");
        // The claim then finds no bus, and takes the session on the local socket.
        SingleInstance instance(applicationId);
        QCOMPARE(instance.claimOrHandOver({}), InstanceClaim::Claimed);
        QVERIFY(QFileInfo::exists(runtime.filePath(applicationId)));
    }

    void requestsThatAreNotAnActivationAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("another verb") << QByteArray("quit\n");
        QTest::newRow("one field") << QByteArray("activate dG9rZW4=\n");
        QTest::newRow("not Base64") << QByteArray("activate *** ***\n");
        QTest::newRow("no end of line, too long") << QByteArray(8192, 'a');
    }

    void requestsThatAreNotAnActivationAreCutOff()
    {
        QFETCH(QByteArray, request);
        QTemporaryDir folder;
        LocalSocketClaim running(applicationId, folder.path());
        QSignalSpy activations(&running, &LocalSocketClaim::activationRequested);
        QCOMPARE(running.claimOrHandOver({}), InstanceClaim::Claimed);

        bool cutOff = false;
        QByteArray answer;
        onOtherThread([&] {
            QLocalSocket peer;
            peer.connectToServer(running.serverName());
            if (!peer.waitForConnected(10'000))
                return;
            peer.write(request);
            cutOff = peer.waitForDisconnected(10'000);
            answer = peer.readAll();
        });
        QVERIFY(cutOff);
        QCOMPARE(answer, QByteArray());
        QCOMPARE(activations.size(), 0);
    }

    void theStartupIdGivesTheClickTime_data()
    {
        QTest::addColumn<QString>("startupId");
        QTest::addColumn<quint32>("userTime");
        QTest::newRow("none") << QString() << 0U;
        QTest::newRow("a launcher's") << QStringLiteral("launcher-1234-host-tessarine-0_TIME98765") << 98765U;
        QTest::newRow("no time") << QStringLiteral("launcher-1234") << 0U;
        QTest::newRow("beyond 32 bits") << QStringLiteral("x_TIME4294967296") << 0U;
        QTest::newRow("not at the end") << QStringLiteral("x_TIME12-more") << 0U;
    }

    void theStartupIdGivesTheClickTime()
    {
        QFETCH(QString, startupId);
        QFETCH(quint32, userTime);
        const ActivationRequest request { QString(), startupId };
        QCOMPARE(request.userTime(), userTime);
    }
};

QTEST_GUILESS_MAIN(LocalSocketClaimTest)
#include "tst_localsocketclaim.moc"
