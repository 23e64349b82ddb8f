#include "platform/addresses.h"
#include "platform/platformservices.h"
#include "platform/settings.h"
#include "platform/sodiumdataprotector.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
#include <sys/stat.h>

using namespace tessarine;
using namespace std::chrono_literals;

namespace {

DataProtector::Bytes bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void builtInAddressesAreHttpsBases()
    {
        const Settings settings = Settings::builtIn();
        for (const QUrl &base : { settings.catalogueBase, settings.webBase, settings.cdnBase, settings.tokenBase,
                 settings.googleApiBase }) {
            QVERIFY2(base.isValid() && base.scheme() == u"https", qPrintable(base.toString()));
            QVERIFY2(base.path().endsWith(u'/'), qPrintable(base.toString()));
        }
        QCOMPARE(settings.telegramBot.scheme(), u"https");
    }

    void queryValuesAreEncodedAsComponents_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "v3.0.0"
                               << "https://example.test/web/tessarine/docs?version=v3.0.0";
        QTest::newRow("space") << "v3.0.0 "
                               << "https://example.test/web/tessarine/docs?version=v3.0.0%20";
        QTest::newRow("structure") << "a&b=c+d#e/f?g"
                                   << "https://example.test/web/tessarine/docs?version=a%26b%3Dc%2Bd%23e%2Ff%3Fg";
        QTest::newRow("non-ASCII") << "Ünïcode"
                                   << "https://example.test/web/tessarine/docs?version=%C3%9Cn%C3%AFcode";
        QTest::newRow("empty") << ""
                               << "https://example.test/web/tessarine/docs?version=";
    }

    void queryValuesAreEncodedAsComponents()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QUrl address = addressWithQuery(
            QUrl("https://example.test/web/"), "tessarine/docs", { { QStringLiteral("version"), value } });
        QCOMPARE(address.toString(QUrl::FullyEncoded), expected);
        QCOMPARE(QUrlQuery(address).queryItemValue("version", QUrl::FullyDecoded), value);
    }

    void aFailingRegistrationWritesOneLineAndTheRestGoOn()
    {
        testing::RecordingConsole console;
        bool laterRan = false;
        registerServices(
            {
                { QStringLiteral("the documents folder locator"), [] { return QStringLiteral("no such folder"); } },
                { QStringLiteral("the URL launcher"),
                    [&] {
                        laterRan = true;
                        return QString();
                    } },
            },
            console);
        QVERIFY(laterRan);
        QCOMPARE(console.lines,
            QStringList { QStringLiteral("Could not register the documents folder locator: no such folder") });
    }

    void registeringTheRealServicesGivesALauncher()
    {
        testing::RecordingConsole console;
        const PlatformServices services = PlatformServices::registerAll(console);
        QVERIFY(services.urlLauncher);
        QVERIFY(services.permissions);
        QVERIFY(services.dataProtector);
        QCOMPARE(console.lines.isEmpty(), !services.documentsFolder.isEmpty());
    }

    void manualTimersFireInDueOrderOnlyWhenTimeReachesThem()
    {
        testing::ManualTimerSource timers;
        QStringList fired;
        QObject context;
        timers.singleShot(10s, &context, [&] { fired << "ten"; });
        timers.singleShot(2s, &context, [&] {
            fired << "two";
            timers.singleShot(2s, nullptr, [&] { fired << "four"; });
        });
        {
            QObject gone;
            timers.singleShot(1s, &gone, [&] { fired << "dropped"; });
        }
        timers.advance(3999ms);
        QCOMPARE(fired, QStringList { "two" });
        timers.advance(1ms);
        QCOMPARE(fired, (QStringList { "two", "four" }));
        timers.advance(6s);
        QCOMPARE(fired, (QStringList { "two", "four", "ten" }));
        QCOMPARE(timers.pendingCount(), 0);
    }

    void sodiumProtectionRoundTripsUnderAPrivateKeyMadeOnFirstUse()
    {
        QTemporaryDir home;
        const QString keyFile = home.path() + QStringLiteral("/data/tessarine/protection.key");
        SodiumDataProtector protector(keyFile.toStdString());
        QVERIFY(!QFile::exists(keyFile));

        const DataProtector::Bytes plain = bytesOf("tok-3f9a");
        const DataProtector::Outcome first = protector.protect(plain);
        QVERIFY2(first.ok(), first.error.c_str());
        QVERIFY(std::search(first.bytes.begin(), first.bytes.end(), plain.begin(), plain.end()) == first.bytes.end());
        QVERIFY(protector.protect(plain).bytes != first.bytes); // a fresh nonce each time

        struct stat status { };
        QCOMPARE(::stat(keyFile.toLocal8Bit().constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        QCOMPARE(qint64(status.st_size), qint64(32));

        // A later run reads the same key back.
        SodiumDataProtector later(keyFile.toStdString());
        QCOMPARE(later.unprotect(first.bytes).bytes, plain);
    }

    void sodiumRefusesWhatItDidNotProtect_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("another key") << 0;
        QTest::newRow("a flipped bit") << 1;
        QTest::newRow("cut short") << 2;
        QTest::newRow("too short for a nonce and tag") << 3;
    }

    void sodiumRefusesWhatItDidNotProtect()
    {
        QFETCH(int, damage);
        QTemporaryDir home;
        SodiumDataProtector mine((home.path() + QStringLiteral("/mine.key")).toStdString());
        SodiumDataProtector theirs((home.path() + QStringLiteral("/theirs.key")).toStdString());
        DataProtector::Bytes sealed = (damage == 0 ? theirs : mine).protect(bytesOf("tok-3f9a")).bytes;
        if (damage == 1)
            sealed.at(30) ^= 0x04;
        if (damage == 2)
            sealed.pop_back();
        if (damage == 3)
            sealed.resize(39);
        const DataProtector::Outcome opened = mine.unprotect(sealed);
        QVERIFY(!opened.ok());
        QVERIFY(opened.bytes.empty());
    }

    void sodiumKeepsItsKeyPrivateAndNeverReplacesABadOne()
    {
        QTemporaryDir home;
        const QString keyFile = home.path() + QStringLiteral("/protection.key");
        QFile file(keyFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(32, 'k'));
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(SodiumDataProtector(keyFile.toStdString()).protect(bytesOf("t")).ok());
        QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        const DataProtector::Outcome refused = SodiumDataProtector(keyFile.toStdString()).protect(bytesOf("t"));
        QVERIFY(!refused.ok());
        QCOMPARE(file.size(), qint64(33));
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
