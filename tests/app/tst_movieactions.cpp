/*
 * Tests the actions behind a movie card: opening the download page, opening the Telegram link and
 * reporting a movie. init() builds a loopback HTTPS catalogue, a network manager, the fakes and
 * the AppServices over them, and card() gives a state wired to these. Delayed actions run only as
 * a test advances the manual timers, and their results are read from the recorded launches and
 * console lines. Reports go through the real network stack, so those tests wait for console lines
 * instead. cleanup() takes everything down in reverse.
 */
#include "app/common/appservices.h"
#include "app/movies/moviedetailswidgetstate.h"
#include "platform/extraroots.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/httpstestserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace tessarine;
using namespace std::chrono_literals;
using testing::HttpsTestServer;

namespace {

const QUrl webBase("https://web.example.test/pages/");
const QUrl botLink("https://bot.example.test/tessarine_bot");

// A complete record that the actions accept; tests remove or replace single fields to see what
// each one decides.
QJsonObject movie(const QString &name = QStringLiteral("Salt & Cinder"))
{
    return { { "movie_name", name }, { "size_mb", "700" }, { "img_data", QJsonArray { "a1" } },
        { "streamtape_code", "st1" }, { "doodstream_code", "dd1" }, { "telegram", "m01" } };
}

} // namespace

// The card state's actions with everything outside faked or on loopback: the launcher and the console
// record, time moves only when a test says so, and reports go to a loopback catalogue.
class MovieActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HttpsTestServer> m_catalogue;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<testing::TestAppServices> m_fakes;
    std::unique_ptr<AppServices> m_services;

    // Needs init() to have run. Tests may destroy the state early to see what outlives it.
    std::unique_ptr<MovieDetailsWidgetState> card(const QJsonObject &record = movie())
    {
        auto state = std::make_unique<MovieDetailsWidgetState>();
        state->takeServices(*m_services);
        state->setMovieRecord(MovieRecord::fromJson(record));
        return state;
    }

    QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl &url : m_fakes->launcher.opened)
            urls.append(url.toString(QUrl::FullyEncoded));
        return urls;
    }

    // Runs the event loop until exactly `count` lines are there, for at most 10 seconds. Report
    // answers come over a socket, which advancing the manual timers does not move along.
    void waitForConsoleLines(qsizetype count)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_fakes->console.lines.size(), count, 10000);
    }

private slots:
    // Runs once, before the first init(), so the test authority is already registered when
    // TestAppServices calls admitExtraRoots() on a manager.
    void initTestCase() { trustExtraRoots({ testing::testCertificates().trusted.authority }); }

    // Runs before each test and each data row, so no recorded line, launch or timer carries over.
    // The server comes first because the settings take its address.
    void init()
    {
        m_catalogue = std::make_unique<HttpsTestServer>();
        m_network = std::make_unique<QNetworkAccessManager>();
        Settings settings;
        settings.catalogueBase = m_catalogue->baseUrl();
        settings.webBase = webBase;
        settings.cdnBase = QUrl("https://cdn.example.test/");
        settings.telegramBot = botLink;
        m_fakes = std::make_unique<testing::TestAppServices>(settings, *m_network);
        m_services = std::make_unique<AppServices>(m_fakes->parts());
    }

    // Users go before what they use: the services before the fakes, and the fakes, whose link and
    // picture loader use the manager, before the manager.
    void cleanup()
    {
        m_services.reset();
        m_fakes.reset();
        m_network.reset();
        m_catalogue.reset();
    }

    void theDownloadPageCarriesTheValuesWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("streamtape");
        QTest::addColumn<QString>("doodstream");
        QTest::newRow("plain") << "Salt"
                               << "st1"
                               << "dd1";
        QTest::newRow("spaces and ampersand") << "Salt & Cinder"
                                              << "a b"
                                              << "c&d";
        // A bare # would begin the fragment and cut the query short.
        QTest::newRow("hash and plus") << "#1 + 2"
                                       << "x#y"
                                       << "+";
        // Sent without escaping its percent sign, %41 would be read back as A; it has to go out as
        // %2541.
        QTest::newRow("percent and equals") << "100% = all"
                                            << "%41"
                                            << "a=b";
        QTest::newRow("non-ASCII") << "Ünïcode — 東京"
                                   << "é"
                                   << "Ω";
        // Fields that are present but empty still open the page, unlike the missing ones in
        // aRecordWithoutItsFieldsOpensNothing().
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void theDownloadPageCarriesTheValuesWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, streamtape);
        QFETCH(QString, doodstream);
        auto state = card({ { "movie_name", name }, { "img_data", QJsonArray {} }, { "streamtape_code", streamtape },
            { "doodstream_code", doodstream } });
        state->getMoviePressed();
        m_fakes->timers.advance(8s);
        QCOMPARE(m_fakes->launcher.opened.size(), 1);
        const QUrl opened = m_fakes->launcher.opened.first();
        QCOMPARE(opened.adjusted(QUrl::RemoveQuery), QUrl("https://web.example.test/pages/cdn/subdir1/"));
        // A standard parser reading the address as sent finds the three keys in order and the values whole.
        const QUrl parsed(opened.toString(QUrl::FullyEncoded), QUrl::StrictMode);
        const auto items = QUrlQuery(parsed).queryItems(QUrl::FullyDecoded);
        const QList<QPair<QString, QString>> expected { { "moviename", name }, { "streamtape_code", streamtape },
            { "doodstream_code", doodstream } };
        QCOMPARE(items, expected);
    }

    // Each press starts its own timer. The presses fall at 0 s and 3 s, so nothing is open at
    // 7.999 s, one page at 8 s, still one at 10.999 s and the second at 11 s.
    void getMovieOpensEightSecondsAfterEachPress()
    {
        auto state = card();
        state->getMoviePressed();
        m_fakes->timers.advance(3s);
        state->getMoviePressed();
        m_fakes->timers.advance(4999ms);
        QVERIFY(m_fakes->launcher.opened.isEmpty());
        m_fakes->timers.advance(1ms);
        QCOMPARE(m_fakes->launcher.opened.size(), 1);
        m_fakes->timers.advance(2999ms);
        QCOMPARE(m_fakes->launcher.opened.size(), 1);
        m_fakes->timers.advance(1ms);
        QCOMPARE(m_fakes->launcher.opened.size(), 2);
        QCOMPARE(m_fakes->launcher.opened.at(0), m_fakes->launcher.opened.at(1));
        QVERIFY(m_fakes->console.lines.isEmpty());
    }

    // The record is read when the timer fires: the card's current one, or the one of the press when the
    // card has gone.
    void delayedActionsReadTheRecordWhenTheyFire()
    {
        auto state = card(movie("First"));
        state->getMoviePressed();
        state->setMovieRecord(MovieRecord::fromJson(movie("Second")));
        m_fakes->timers.advance(8s);
        QCOMPARE(QUrlQuery(m_fakes->launcher.opened.at(0)).queryItemValue("moviename"), QStringLiteral("Second"));

        state->getMoviePressed();
        state->telegramPressed();
        // The card goes with both timers still running. The Telegram link opens after one second
        // and the page after eight, so they become entries 1 and 2, behind the first page at 0.
        state.reset();
        m_fakes->timers.advance(8s);
        QCOMPARE(m_fakes->launcher.opened.size(), 3);
        QCOMPARE(QUrlQuery(m_fakes->launcher.opened.at(2)).queryItemValue("moviename"), QStringLiteral("Second"));
        QCOMPARE(m_fakes->console.lines.size(), 1);
    }

    void aRecordWithoutItsFieldsOpensNothing_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("movie_name") << "movie_name";
        QTest::newRow("streamtape_code") << "streamtape_code";
        QTest::newRow("doodstream_code") << "doodstream_code";
        QTest::newRow("telegram") << "telegram";
    }

    // A missing field stops the action without a launch or a console line. Advancing by eight
    // seconds covers both delays, so an action that was merely waiting would show, and no timer
    // may be left over.
    void aRecordWithoutItsFieldsOpensNothing()
    {
        QFETCH(QString, missing);
        QJsonObject record = movie();
        record.remove(missing);
        auto state = card(record);
        const bool telegram = missing == u"telegram";
        telegram ? state->telegramPressed() : state->getMoviePressed();
        m_fakes->timers.advance(8s);
        QVERIFY(m_fakes->launcher.opened.isEmpty());
        QVERIFY(m_fakes->console.lines.isEmpty());
        QCOMPARE(m_fakes->timers.pendingCount(), 0);
    }

    void theTelegramPayloadIsPaddedBase64OfUtf8_data()
    {
        // Expected payloads from an independent Base64 encoder (Python's base64 module).
        QTest::addColumn<QString>("telegram");
        QTest::addColumn<QString>("payload");
        // Base64 turns three bytes into four characters and pads the rest, so three values one
        // byte apart in length cover all three endings.
        QTest::newRow("ASCII, one pad") << "abc"
                                        << "dGV4dD1hYmM=";
        QTest::newRow("ASCII, no pad") << "abcd"
                                       << "dGV4dD1hYmNk";
        QTest::newRow("ASCII, two pads") << "abcde"
                                         << "dGV4dD1hYmNkZQ==";
        QTest::newRow("spaces and ampersand") << "Salt & Cinder"
                                              << "dGV4dD1TYWx0ICYgQ2luZGVy";
        // Ü and ï take two bytes each in UTF-8, so these three characters are encoded as five
        // bytes.
        QTest::newRow("non-ASCII") << "Ünï"
                                   << "dGV4dD3DnG7Drw==";
        // The payloads of this row and the next hold / and +, which the URL-safe alphabet would
        // replace with _ and -.
        QTest::newRow("plus and slash") << "ab??a"
                                        << "dGV4dD1hYj8/YQ==";
        QTest::newRow("plus") << "~~"
                              << "dGV4dD1+fg==";
        QTest::newRow("empty") << ""
                               << "dGV4dD0=";
    }

    // One second passes between press and effect: nothing at 999 ms, everything at 1000 ms. The
    // same link is both printed and opened, with +, / and = left unescaped in the query.
    void theTelegramPayloadIsPaddedBase64OfUtf8()
    {
        QFETCH(QString, telegram);
        QFETCH(QString, payload);
        QJsonObject record = movie();
        record["telegram"] = telegram;
        auto state = card(record);
        state->telegramPressed();
        m_fakes->timers.advance(999ms);
        QVERIFY(m_fakes->console.lines.isEmpty());
        m_fakes->timers.advance(1ms);
        const QString link = botLink.toString() + "?start=" + payload;
        QCOMPARE(m_fakes->console.lines, QStringList { link });
        QCOMPARE(openedUrls(), QStringList { link });
    }

    void reportOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("reported");
        QTest::newRow("reported 1") << 200 << QByteArray(R"({"data":{"report":{"is_reported":1}}})")
                                    << "Reported Status: 1" << true;
        // The number only goes into the line; 0 marks the card as reported just as 1 does.
        QTest::newRow("reported 0 still marks")
            << 200 << QByteArray(R"({"data":{"report":{"is_reported":0}}})") << "Reported Status: 0" << true;
        QTest::newRow("null report") << 200 << QByteArray(R"({"data":{"report":null}})")
                                     << "Failed to report: Exception: Invalid response data" << false;
        // A number in quotes is still text and is refused, though it reads as 1.
        QTest::newRow("text is_reported") << 200 << QByteArray(R"({"data":{"report":{"is_reported":"1"}}})")
                                          << "Failed to report: Exception: Invalid response data" << false;
        QTest::newRow("fractional is_reported") << 200 << QByteArray(R"({"data":{"report":{"is_reported":1.5}}})")
                                                << "Failed to report: Exception: Invalid response data" << false;
        QTest::newRow("no is_reported") << 200 << QByteArray(R"({"data":{"report":{}}})")
                                        << "Failed to report: Exception: Invalid response data" << false;
    }

    void reportOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, line);
        QFETCH(bool, reported);
        m_catalogue->answerAlways(HttpsTestServer::Reply::json(status, answer));
        auto state = card();
        // Attached after card() has set the record, so that only signals from the report are
        // counted.
        QSignalSpy rebuilt(state.get(), &MovieDetailsWidgetState::rebuilt);
        state->_reporter();
        waitForConsoleLines(1);
        QCOMPARE(m_fakes->console.lines, QStringList { line });
        QCOMPARE(state->reported(), reported);
        QCOMPARE(rebuilt.size(), reported ? 1 : 0);

        // What went out: the report mutation for the card's movie, once.
        QCOMPARE(m_catalogue->requests().size(), 1);
        // The request is JSON with the GraphQL text under `query` and its arguments under
        // `variables`; the name travels as a variable, so its ampersand needs no escaping.
        const QJsonObject body = QJsonDocument::fromJson(m_catalogue->requests().first().body).object();
        QCOMPARE(body.value("variables").toObject(), QJsonObject({ { "movieName", "Salt & Cinder" } }));
        QVERIFY(body.value("query").toString().startsWith("mutation ReportMovie($movieName: String!)"));
    }

    // GraphQL errors come in the body of an answer with status 200, so the status alone does not
    // tell success. Only the start of the line and the service's message are fixed here; the text
    // between them is free.
    void aServiceErrorGivesItsTextForm()
    {
        m_catalogue->answerAlways(HttpsTestServer::Reply::json(200, R"({"errors":[{"message":"no such movie"}]})"));
        auto state = card();
        state->_reporter();
        waitForConsoleLines(1);
        const QString line = m_fakes->console.lines.first();
        QVERIFY2(line.startsWith("Failed to report: Exception: Mutation failed: "), qPrintable(line));
        QVERIFY2(line.contains("no such movie"), qPrintable(line));
        QVERIFY(!state->reported());
    }

    // The address is read before the server goes, so its port no longer listens and the connection
    // fails. The test's own link shares the manager and the fakes, so its lines still reach the
    // same console.
    void anUnreachableServiceFailsAndCanBeTriedAgain()
    {
        const QUrl closedPort = m_catalogue->baseUrl();
        m_catalogue.reset();
        HttpLink unreachable(*m_network, closedPort);
        AppServices services(m_fakes->parts(unreachable));
        MovieDetailsWidgetState state;
        state.takeServices(services);
        state.setMovieRecord(MovieRecord::fromJson(movie()));
        state._reporter();
        waitForConsoleLines(1);
        QVERIFY2(m_fakes->console.lines.at(0).startsWith("Failed to report: Exception: Mutation failed: "),
            qPrintable(m_fakes->console.lines.at(0)));
        // A failure does not block the next press, which tries again and writes a second line.
        state._reporter();
        waitForConsoleLines(2);
        QVERIFY(!state.reported());
    }

    // Both presses come before the first answer, when the card is not yet marked, so both send.
    void twoPressesSendTwoMutationsAndWriteTwoLines()
    {
        m_catalogue->setResponder([](const HttpsTestServer::Request &) { return HttpsTestServer::Reply::stall(); });
        auto state = card();
        state->_reporter();
        state->_reporter();
        // releaseHeld() answers one held request per call and needs it to have arrived, so both
        // are awaited first.
        QTRY_COMPARE_WITH_TIMEOUT(m_catalogue->heldCount(), 2, 10000);
        m_catalogue->releaseHeld(HttpsTestServer::Reply::json(200, R"({"data":{"report":{"is_reported":1}}})"));
        waitForConsoleLines(1);
        QVERIFY(state->reported());
        // Once reported, a press sends nothing; the answer still out is written all the same.
        state->_reporter();
        m_catalogue->releaseHeld(HttpsTestServer::Reply::json(200, R"({"data":{"report":{"is_reported":2}}})"));
        waitForConsoleLines(2);
        QCOMPARE(m_fakes->console.lines, (QStringList { "Reported Status: 1", "Reported Status: 2" }));
        // Three presses but two requests: the third came after the card was marked.
        QCOMPARE(m_catalogue->requests().size(), 2);
    }

    void aReportOutlivesItsCard()
    {
        m_catalogue->setResponder([](const HttpsTestServer::Request &) { return HttpsTestServer::Reply::stall(); });
        auto state = card();
        state->_reporter();
        QTRY_COMPARE_WITH_TIMEOUT(m_catalogue->heldCount(), 1, 10000);
        // The card goes while the server still holds its request, so the answer has to be handled,
        // and its line written, without the card.
        state.reset();
        m_catalogue->releaseHeld(HttpsTestServer::Reply::json(200, R"({"data":{"report":{"is_reported":1}}})"));
        waitForConsoleLines(1);
        QCOMPARE(m_fakes->console.lines, QStringList { "Reported Status: 1" });
    }

    // The name is checked before anything is sent: the line is there as soon as _reporter()
    // returns, with no event loop run, and the server sees no request.
    void aRecordWithoutANameReportsNothing()
    {
        QJsonObject record = movie();
        record.remove("movie_name");
        auto state = card(record);
        state->_reporter();
        QCOMPARE(m_fakes->console.lines, QStringList { "Failed to report: Exception: Invalid movie data" });
        QCOMPARE(m_catalogue->requests().size(), 0);
    }

    void whatTheCardShows_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sizeLine");
        QJsonObject full = movie();
        // Entries that are not text are left out: of four, a1 and b2 remain, in order.
        full["img_data"] = QJsonArray { "a1", 7, "b2", QJsonValue::Null };
        QTest::newRow("mixed img_data") << full << true
                                        << QStringList { "https://cdn.example.test/a1/",
                                               "https://cdn.example.test/b2/" }
                                        << "Salt & Cinder"
                                        << "(700 MB)";
        // The key has to be there: without it the record is not valid, while the null in the next
        // row passes.
        QJsonObject noKey = movie();
        noKey.remove("img_data");
        QTest::newRow("no img_data") << noKey << false << QStringList {} << "Salt & Cinder"
                                     << "(700 MB)";
        QJsonObject nullPictures = movie();
        nullPictures["img_data"] = QJsonValue::Null;
        nullPictures["size_mb"] = 700;
        QTest::newRow("null img_data, number size") << nullPictures << true << QStringList {} << "Salt & Cinder"
                                                    << "(700 MB)";
        // This id gives an empty address but keeps its place, so the pictures after it do not move
        // up.
        QJsonObject dots = movie();
        dots["img_data"] = QJsonArray { "..", "a1" };
        QTest::newRow("a dot-dot id has no address")
            << dots << true << QStringList { "", "https://cdn.example.test/a1/" } << "Salt & Cinder"
            << "(700 MB)";
        // The record stays valid, since img_data is present, but values of the wrong kind count
        // for nothing: no pictures and an empty title.
        QJsonObject oddTypes = movie();
        oddTypes["img_data"] = "a1";
        oddTypes["movie_name"] = 12;
        oddTypes.remove("size_mb");
        QTest::newRow("text img_data, number name, no size") << oddTypes << true << QStringList {} << ""
                                                             << "";
    }

    // Reads the state right after card(), without pressing or waiting. A picture whose address
    // could not be made appears as an empty string in the list.
    void whatTheCardShows()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, valid);
        QFETCH(QStringList, pictures);
        QFETCH(QString, title);
        QFETCH(QString, sizeLine);
        auto state = card(record);
        QCOMPARE(state->validRecord(), valid);
        QStringList addresses;
        for (const QUrl &url : state->pictureList())
            addresses.append(url.toString());
        QCOMPARE(addresses, pictures);
        QCOMPARE(state->title(), title);
        QCOMPARE(state->sizeLine(), sizeLine);
    }
};

// Brings up the application object that the network and the timed waits need. The moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MovieActionsTest)
#include "tst_movieactions.moc"
