#include "platform/addresses.h"
#include "platform/platformservices.h"
#include "platform/settings.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"

#include <QTest>
#include <QUrlQuery>

using namespace tessarine;
using namespace std::chrono_literals;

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

    // The address must keep the id as exactly one segment below the base, whatever the id holds.
    void segmentsStayOneSegment_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://cdn.example.test/p/");
        QTest::newRow("ordinary") << "abc" << base + "abc/";
        QTest::newRow("ordinary with marks") << "a1-b2_c3" << base + "a1-b2_c3/";
        QTest::newRow("inner dot") << "poster.v2" << base + "poster.v2/";
        QTest::newRow("climbing") << "../x" << base + "..%2Fx/";
        QTest::newRow("dot") << "." << QString();
        QTest::newRow("dot dot") << ".." << QString();
        QTest::newRow("dots and more") << "..." << base + ".../";
        QTest::newRow("slash") << "a/b" << base + "a%2Fb/";
        QTest::newRow("question mark") << "a?b" << base + "a%3Fb/";
        QTest::newRow("hash") << "a#b" << base + "a%23b/";
        QTest::newRow("space") << "a b" << base + "a%20b/";
        QTest::newRow("percent") << "a%2Fb" << base + "a%252Fb/";
        QTest::newRow("non-ASCII") << "Ünï" << base + "%C3%9Cn%C3%AF/";
        QTest::newRow("sub-delimiters") << "a;b=c&d" << base + "a%3Bb%3Dc%26d/";
    }

    void segmentsStayOneSegment()
    {
        QFETCH(QString, segment);
        QFETCH(QString, expected);
        const QUrl address = addressWithSegment(QUrl("https://cdn.example.test/p/"), segment);
        QCOMPARE(address.toString(QUrl::FullyEncoded), expected);
        if (expected.isEmpty())
            return;
        // What a client sends and a server resolves: still one segment under the base.
        QCOMPARE(address.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded), expected);
        const QStringList segments = address.path(QUrl::FullyEncoded).split(u'/');
        QCOMPARE(segments.size(), 4);
        QCOMPARE(QUrl::fromPercentEncoding(segments.at(2).toLatin1()), segment);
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
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
