/*
 * Runs sign-ins against a loopback HTTPS server with a real network manager, box store and key
 * file, while timers, console, browser launcher and permission prompt are test doubles. The usual
 * course of a test is to script the server through serve, put a token in the box if the case needs
 * one, and call SignInAttempt::start. An attempt asks for permission and opens the box, then
 * either fetches the profile with the stored token or gets an id, opens the browser page and polls
 * for a token. Tests wait on the event loop, then compare console lines, requests, stored value
 * and greeting.
 */
#include "app/common/appservices.h"
#include "app/signin/answertext.h"
#include "app/signin/greeting.h"
#include "app/signin/signinattempt.h"
#include "app/signin/signinservice.h"
#include "app/signin/storedtoken.h"
#include "platform/extraroots.h"
#include "platform/sodiumdataprotector.h"
#include "platform/threadpoolfileworkrunner.h"
#include "store/boxstore.h"
#include "store/posixfilesystem.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/scriptedpermissionservice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace tessarine;
using namespace std::chrono_literals;
using testing::HttpsTestServer;
using Reply = HttpsTestServer::Reply;

namespace {

// Every diagnostic of the run, so a test can look for what must never be in one.
QStringList diagnostics;
// The handler that was in place before recordDiagnostic. initTestCase fills it, and messages are
// passed on to it so the test log still shows them.
QtMessageHandler previousHandler = nullptr;

void recordDiagnostic(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    diagnostics.append(message);
    previousHandler(type, context, message);
}

// Takes a JSON object rather than text, so a row can give a field an unexpected type, such as the
// number 7 for the email or an object for the picture.
Reply profileReply(int status, const QJsonObject &profile)
{
    return Reply::json(status, QJsonDocument(profile).toJson(QJsonDocument::Compact));
}

// The value a sign-in keeps for `token`; a test whose token cannot be protected fails at its first use.
store::Value sealedValue(DataProtector &protector, const QString &token)
{
    Result<store::Value> value = storedtoken::seal(protector, token);
    if (!value.ok())
        qFatal("cannot protect a test token: %s", value.error().message.c_str());
    return std::move(value).value();
}

// Declares UTF-8 so that an answer beyond ASCII arrives as the test wrote it. Without a charset
// the decoder reads Latin-1, and the two bytes of an e with an acute accent would become two
// characters.
Reply text(int status, const QByteArray &body)
{
    return Reply { .status = status, .headers = { { "Content-Type", "text/plain; charset=utf-8" } }, .body = body };
}

// One user's world: a documents folder, a key, a box store, and a loopback server that plays the token service
// (under token/) and the user-info endpoint (under google/).
class World {
public:
    // Members are built in the order of their declaration, not of this list. The server exists
    // before its base address is read for the two endpoints, and the home folder before the key
    // path is formed from it. The permissions, the store, the protector and the network manager
    // exist before signIn receives them.
    World()
        : fakes({ .webBase = QUrl(QStringLiteral("https://web.test/")),
                    .tokenBase = server.baseUrl().resolved(QUrl(QStringLiteral("token/"))),
                    .googleApiBase = server.baseUrl().resolved(QUrl(QStringLiteral("google/"))) },
            network)
        , protector((home.path() + QStringLiteral("/data/protection.key")).toStdString())
        , store(files, fileWork)
        , services(fakes.parts())
        , signIn(services,
              {
                  .permissions = permissions,
                  .boxStore = store,
                  .documentsFolder = home.path() + QStringLiteral("/Documents"),
                  .dataProtector = protector,
                  .network = network,
              })
    {
    }

    // The box is opened under the name myBox, but its file name is in lower case.
    QString boxFile() const { return signIn.parts().documentsFolder + QStringLiteral("/mybox.hive"); }

    QList<HttpsTestServer::Request> requestsTo(const QByteArray &path) const
    {
        QList<HttpsTestServer::Request> matching;
        for (const auto &request : server.requests()) {
            // Compares the path without its query, because polls carry the sign-in id there:
            // /token/fetchtoken?uuid=id-41 counts as /token/fetchtoken.
            if (request.target.split('?').first() == path)
                matching.append(request);
        }
        return matching;
    }
    int fetchtokenCount() const { return int(requestsTo("/token/fetchtoken").size()); }
    // Counts whole lines that are equal, so "running" does not take in "running else ", which ends
    // in a space and marks the start of a new sign-in.
    int consoleCount(const QString &line) const { return int(console.lines.count(line)); }

    // The box, or null when it did not open in time (logged); callers check it before use. The callbacks hold
    // what they fill by shared pointer, since they may still come after a wait has given up.
    std::shared_ptr<store::Box> openBox()
    {
        // Set at every opening, to the folder the sign-in itself uses, so a test can reach the
        // same box before an attempt has run as well as after it.
        store.setFolder(signIn.parts().documentsFolder.toStdString());
        using Opened = Result<std::shared_ptr<store::Box>>;
        // The optional is empty until the callback has run, which keeps "no answer yet" apart from
        // an answer that is an error.
        auto opened = std::make_shared<std::optional<Opened>>();
        store.openBox("myBox", [opened](Opened result) { *opened = std::move(result); });
        // Runs the event loop while it waits, so the callback can be delivered; a plain sleep
        // would hold it back.
        if (!QTest::qWaitFor([&] { return opened->has_value(); })) {
            qWarning("the box did not open in time");
            return nullptr;
        }
        if (!(*opened)->ok()) {
            qWarning("the box did not open: %s", (*opened)->error().message.c_str());
            return nullptr;
        }
        return std::move(**opened).value();
    }
    // Whether the value was written.
    [[nodiscard]] bool storeValue(store::Value value)
    {
        const std::shared_ptr<store::Box> box = openBox();
        if (!box)
            return false;
        auto written = std::make_shared<std::optional<bool>>();
        box->put("access_token", std::move(value), [written](const Result<void> &result) { *written = result.ok(); });
        // Waits until the write is reported, so a sign-in started next finds the token. After a
        // timeout the first operand is false and the empty optional is not read.
        return QTest::qWaitFor([&] { return written->has_value(); }) && **written;
    }
    // Whether the box could be read; `value` is what it holds under the token's key.
    [[nodiscard]] bool readStoredValue(std::optional<store::Value> &value)
    {
        const std::shared_ptr<store::Box> box = openBox();
        if (!box)
            return false;
        // A missing key leaves the value empty and the result still true. False is kept for a box
        // that did not open, so callers can tell "nothing stored" from "not known".
        value = box->get("access_token").value();
        return true;
    }
    // Gives the token as text, empty when nothing is stored. The marks in angle brackets stand for
    // a box that did not open and a value that this world's key cannot turn back, so neither
    // passes for an empty box. Each call opens the box anew, which lets QTRY_COMPARE repeat it
    // until an attempt has written.
    QString storedToken()
    {
        std::optional<store::Value> stored;
        if (!readStoredValue(stored))
            return QStringLiteral("<no box>");
        if (!stored)
            return {};
        const Result<QString> token = storedtoken::open(protector, *stored);
        return token.ok() ? token.value() : QStringLiteral("<unreadable>");
    }

    // The token service: `createuuid` hands out ids from `ids` in turn; `fetchtoken` answers with `polls` in turn,
    // keeping the last one for good. Profiles come from `profile`.
    void serve(const QList<Reply> &ids, const QList<Reply> &polls, const Reply &profile = text(401, "{}"))
    {
        // The counters live inside the mutable lambda, so they keep their place from one request
        // to the next, and a further call to serve starts again at zero.
        server.setResponder(
            [ids, polls, profile, created = 0, polled = 0](const HttpsTestServer::Request &request) mutable {
                const QByteArray path = request.target.split('?').first();
                // The index stops at the last entry: with two ids, requests 1, 2 and 3 get entries
                // 0, 1 and 1. Both lists need at least one entry, since an empty one would give
                // index -1.
                if (path == "/token/createuuid")
                    return ids.at(std::min<qsizetype>(created++, ids.size() - 1));
                if (path == "/token/fetchtoken")
                    return polls.at(std::min<qsizetype>(polled++, polls.size() - 1));
                // Any other path gets the profile, including one that a wrongly followed redirect
                // would reach. Tests therefore check the paths that were asked for, not only the
                // answers.
                return profile;
            });
    }

    // Declared first and so destroyed last: the temporary folder is removed only after the store,
    // the protector and the sign-in that work in it are gone.
    QTemporaryDir home;
    // Has to stand before fakes, whose construction reads the server's base address.
    HttpsTestServer server;
    QNetworkAccessManager network;
    testing::TestAppServices fakes;
    testing::RecordingConsole &console = fakes.console;
    testing::ManualTimerSource &timers = fakes.timers;
    testing::RecordingUrlLauncher &launcher = fakes.launcher;
    testing::ScriptedPermissionService permissions;
    SodiumDataProtector protector;
    store::PosixFileSystem files;
    ThreadPoolFileWorkRunner fileWork;
    store::BoxStore store;
    AppServices services;
    SignInService signIn;
    // Bound to the object signIn holds, so it has to be declared after signIn and is valid only as
    // long as that is.
    Greeting &greeting = *signIn.greeting();
};

} // namespace

// Qt Test calls init and cleanup around every test and every data row, so no box, request count or
// console line carries over from one row to the next. Slots whose names end in _data supply the
// rows for the slot of the same name.
class SignInTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<World> m_world;
    // Every token a test hands out; none may show in a console line or a diagnostic.
    QStringList m_tokens;

    // Waits for the next 2 s pause of a polling and checks that it is one: nothing polls a moment before it ends.
    void passPollPause()
    {
        // Waits for the pause to be set first; advancing the timers before that would move the
        // clock with nothing pending. It expects exactly one timer, so this helper fits a single
        // polling only.
        QTRY_COMPARE(m_world->timers.pendingCount(), 1);
        const int polls = m_world->consoleCount(QStringLiteral("running"));
        m_world->timers.advance(1999ms);
        QCOMPARE(m_world->consoleCount(QStringLiteral("running")), polls);
        m_world->timers.advance(1ms);
        // The end of the pause starts a cycle of two polls, and both lines are there as soon as
        // advance returns. A failed check here leaves only this helper, not the calling test.
        QCOMPARE(m_world->consoleCount(QStringLiteral("running")), polls + 2);
    }

private slots:
    void initTestCase()
    {
        // The loopback server's certificate comes from the tests' own authority. Unless that is
        // trusted before the first request, the TLS handshake fails and every answer looks like an
        // unreachable server.
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        previousHandler = qInstallMessageHandler(recordDiagnostic);
    }

    void init()
    {
        // Cleared before the new world is built, so that what its construction logs is also
        // searched for tokens.
        diagnostics.clear();
        m_tokens.clear();
        m_world = std::make_unique<World>();
    }

    void cleanup()
    {
        // Runs after each row, so a test only has to list its tokens to be covered. The list must
        // not hold an empty string, because every line contains that. The search comes before the
        // reset, since the console belongs to the world.
        for (const QString &token : std::as_const(m_tokens)) {
            for (const QString &line : m_world->console.lines + diagnostics)
                QVERIFY2(!line.contains(token), qPrintable(QStringLiteral("a log line carries the token: ") + line));
        }
        m_world.reset();
    }

    void firstSignInPollsUntilATokenArrives()
    {
        m_tokens << QStringLiteral("tok-3f9a");
        // Seven polls (one before the cycles, two in each of three) see "null"; the fourth cycle sees the token.
        m_world->serve({ text(200, "\"id-41\"") },
            { text(200, "null"), text(200, "null"), text(200, "null"), text(200, "null"), text(200, "null"),
                text(200, "null"), text(200, "null"), text(200, "\"tok-3f9a\"") });
        SignInAttempt::start(m_world->signIn);

        // The first poll and the first cycle of two go out without any pause, which makes three.
        QTRY_COMPARE(m_world->fetchtokenCount(), 3);
        for (int pause = 1; pause <= 3; ++pause) {
            passPollPause();
            // Counts 5, 7 and 9 after the three pauses. Waiting here lets both polls of a cycle
            // reach the server before the clock moves again.
            QTRY_COMPARE(m_world->fetchtokenCount(), 3 + 2 * pause);
        }
        QTRY_COMPARE(m_world->storedToken(), QStringLiteral("tok-3f9a"));

        QCOMPARE(m_world->requestsTo("/token/createuuid").size(), 1);
        // One poll and four cycles of two. The token is the eighth answer, and the ninth poll gets
        // it as well, because serve repeats its last entry.
        QCOMPARE(m_world->fetchtokenCount(), 9);
        for (const auto &request : m_world->requestsTo("/token/fetchtoken")) {
            QCOMPARE(request.target, QByteArray("/token/fetchtoken?uuid=id-41"));
            QVERIFY(request.body.isEmpty());
        }
        QCOMPARE(
            m_world->launcher.opened, QList<QUrl> { QUrl(QStringLiteral("https://web.test/Corvantis?uuid=id-41")) });
        QCOMPARE(m_world->console.lines, QStringList { QStringLiteral("running else ") } + QStringList(9, "running"));
        // No pause is left, so the polling has ended and will not wake again.
        QCOMPARE(m_world->timers.pendingCount(), 0);
        QVERIFY(!m_world->greeting.isShown());

        // At rest the token is a sealed byte list: its text is nowhere in the box file.
        std::optional<store::Value> stored;
        QVERIFY(m_world->readStoredValue(stored));
        // Checks the stored type itself, as storedToken gives only the text; a token kept as a
        // plain string would not hold Bytes.
        QVERIFY(stored && stored->get<store::Value::Bytes>());
        const auto fileBytes = [this] {
            QFile file(m_world->boxFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY(fileBytes().contains("access_token")); // the write is under way on the file-work thread
        // Means something only after the check above: a file that cannot be opened reads as empty,
        // and an empty array does not contain the token either.
        QVERIFY(!fileBytes().contains("tok-3f9a"));
    }

    void pollingEndsAtTheFirstAnswerOtherThanNull_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("stored");
        // The comparison with null comes before the quotes are taken off. The quoted word
        // therefore ends the polling and is kept as the four letters null.
        QTest::newRow("null in quotes is a token") << QByteArray("\"null\"") << "null";
        QTest::newRow("Null") << QByteArray("Null") << "Null";
        // It ends the polling, but a line break has no place in a header: nothing is kept.
        QTest::newRow("null with a newline") << QByteArray("null\n") << "";
        // Quotes are removed wherever they stand, not only at the two ends.
        QTest::newRow("quotes inside") << QByteArray("a\"b\"c") << "abc";
    }

    void pollingEndsAtTheFirstAnswerOtherThanNull()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, stored);
        m_world->serve({ text(200, "id") }, { text(200, answer) });
        SignInAttempt::start(m_world->signIn);
        // An attempt is a child of the service while it runs, so no children left means it has
        // finished. The tests use this as their sign that an attempt is over.
        QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        QTRY_COMPARE(m_world->storedToken(), stored);
        // The first answer already ends the polling, yet three polls are made: the one before the
        // cycles and the two of the first cycle. No second cycle follows.
        QCOMPARE(m_world->fetchtokenCount(), 3);
        QCOMPARE(m_world->timers.pendingCount(), 0);
    }

    void refusedPermissionDoesNothing()
    {
        m_world->permissions.status = PermissionStatus::Denied;
        SignInAttempt::start(m_world->signIn);
        // Compared at once, without waiting: the permission is asked for within start itself.
        QCOMPARE(m_world->permissions.asked, 1);
        QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        QVERIFY(m_world->server.requests().isEmpty());
        QVERIFY(m_world->console.lines.isEmpty());
        QVERIFY(m_world->launcher.opened.isEmpty());
        // The refusal comes before the box is opened, so not even an empty box file is made.
        QVERIFY(!QFile::exists(m_world->boxFile()));
    }

    void aFailedSignInStoresNothingAndTheNextPressSignsInAgain_data()
    {
        QTest::addColumn<Reply>("id");
        QTest::addColumn<Reply>("poll");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("pages");
        const Reply cut { .behaviour = HttpsTestServer::Behaviour::CloseBeforeStatus };
        // The last two columns are the expected console lines and the number of browser pages. A
        // request that gets no answer prints "error", whereas a refusal with a status, as in the
        // next two rows, prints nothing more.
        QTest::newRow("token service unreachable") << cut << cut << QStringList { "running else ", "error" } << 0;
        QTest::newRow("createuuid refused")
            << text(500, "error") << text(200, "t") << QStringList { "running else " } << 0;
        QTest::newRow("poll refused") << text(200, "id") << text(503, "busy")
                                      << QStringList { "running else ", "running", "running", "running" } << 1;
        // Announces 1 GiB and then sends nothing more, so the attempt can end in time only by
        // judging the announced length. The chunked reply announces no length, and there the bytes
        // have to be counted as they come.
        const Reply announcedPastTheCap = Reply::announcingThenSilent(qint64(1) << 30);
        const Reply chunkedPastTheCap = Reply::chunkedThenSilent(1024 * 1024 + 1);
        QTest::newRow("sign-in id announced past the cap")
            << announcedPastTheCap << text(200, "t") << QStringList { "running else ", "error" } << 0;
        QTest::newRow("sign-in id sent past the cap")
            << chunkedPastTheCap << text(200, "t") << QStringList { "running else ", "error" } << 0;
        // All three polls are started before the first failure is reported, so the three "running"
        // lines stand before the three "error" lines.
        QTest::newRow("poll sent past the cap")
            << text(200, "id") << chunkedPastTheCap
            << QStringList { "running else ", "running", "running", "running", "error", "error", "error" } << 1;
        QTest::newRow("poll unreachable")
            << text(200, "id") << cut
            << QStringList { "running else ", "running", "running", "running", "error", "error", "error" } << 1;
    }

    void aFailedSignInStoresNothingAndTheNextPressSignsInAgain()
    {
        QFETCH(Reply, id);
        QFETCH(Reply, poll);
        QFETCH(QStringList, lines);
        QFETCH(int, pages);
        m_world->serve({ id }, { poll });
        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        QTRY_COMPARE(m_world->console.lines, lines);
        // The page opens only once an id has come, so rows that fail at createuuid expect none.
        QCOMPARE(m_world->launcher.opened.size(), pages);
        // Qt sends a request once more on a fresh connection when the first one closes before any answer.
        if (poll.behaviour == HttpsTestServer::Behaviour::Answer)
            QTRY_COMPARE(m_world->fetchtokenCount(), pages == 0 ? 0 : 3);
        std::optional<store::Value> stored;
        QVERIFY(m_world->readStoredValue(stored));
        // Nothing under the key is what makes the next press begin a new sign-in. The check has to
        // come before that press, which could otherwise change the box.
        QVERIFY(!stored);

        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->consoleCount(QStringLiteral("running else ")), 2);
    }

    void twoPressesRunTwoPollingsSideBySide()
    {
        m_world->serve({ text(200, "first"), text(200, "second") }, { text(200, "null") });
        SignInAttempt::start(m_world->signIn);
        SignInAttempt::start(m_world->signIn);
        // Each polling has its own pause; two pending timers show that the second press neither
        // joined nor replaced the first.
        QTRY_COMPARE(m_world->timers.pendingCount(), 2);
        QCOMPARE(m_world->launcher.opened.size(), 2);
        QStringList ids;
        for (const QUrl &page : m_world->launcher.opened)
            ids << QUrlQuery(page).queryItemValue(QStringLiteral("uuid"));
        // Sorted because the order in which the two pages open is not fixed. What counts is that
        // each attempt kept its own id.
        ids.sort();
        QCOMPARE(ids, (QStringList { "first", "second" }));
    }

    void greeting_data()
    {
        QTest::addColumn<Reply>("profile");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QUrl>("picture");
        // A greeting is expected only where the picture is a text. A null shownName means that
        // none is shown, which is not the same as the text "null" that stands for a missing name.
        const QUrl picture(QStringLiteral("https://pictures.test/ada.png"));
        QTest::newRow("full profile") << profileReply(
            200, { { "name", "Ada Lovelace" }, { "email", "ada@example.test" }, { "picture", picture.toString() } })
                                      << QStringList { "Name: Ada Lovelace", "Email: ada@example.test" }
                                      << "Ada Lovelace" << picture;
        QTest::newRow("no picture") << profileReply(200, { { "name", "Ada" }, { "email", "ada@example.test" } })
                                    << QStringList { "Name: Ada", "Email: ada@example.test" } << QString() << QUrl();
        QTest::newRow("picture without name")
            << profileReply(200, { { "email", QJsonValue::Null }, { "picture", picture.toString() } })
            << QStringList { "Name: null", "Email: null" } << "null" << picture;
        QTest::newRow("picture not a text")
            << profileReply(200, { { "name", "Ada" }, { "email", 7 }, { "picture", QJsonObject { { "url", "x" } } } })
            << QStringList { "Name: Ada", "Email: 7" } << QString() << QUrl();
        // A refusal with a status gives the two null lines without "error". That line appears when
        // the answer is not a JSON object or does not come at all.
        QTest::newRow("token refused") << profileReply(401, { { "error", QJsonObject { { "code", 401 } } } })
                                       << QStringList { "Name: null", "Email: null" } << QString() << QUrl();
        QTest::newRow("not JSON") << text(200, "<html>") << QStringList { "error", "Name: null", "Email: null" }
                                  << QString() << QUrl();
        QTest::newRow("JSON but no object")
            << Reply::json(200, "[1,2]") << QStringList { "error", "Name: null", "Email: null" } << QString() << QUrl();
        // The mark {port} is filled in by the test, since the server's port is known only while it
        // runs.
        QTest::newRow("redirect to another origin")
            << Reply { .status = 302, .headers = { { "Location", "https://localhost:{port}/collect" } }, .body = {} }
            << QStringList { "Name: null", "Email: null" } << QString() << QUrl();
        QTest::newRow("no answer") << Reply { .behaviour = HttpsTestServer::Behaviour::CloseBeforeStatus }
                                   << QStringList { "error", "Name: null", "Email: null" } << QString() << QUrl();
        // The single byte E9 is an accented e in Latin-1 but not valid UTF-8 at this place, so the
        // row shows which decoding is used when no charset is given.
        QTest::newRow("Latin-1 without a charset")
            << Reply { .status = 200,
                   .headers = { { "Content-Type", "application/json" } },
                   .body = "{\"name\":\"Jos\xe9\",\"email\":\"j@x.test\"}" }
            << QStringList { "Name: Jos\u00e9", "Email: j@x.test" } << QString() << QUrl();
    }

    // A profile that did not come says why among the diagnostics, in words that fit what happened.
    void aProfileThatDidNotComeSaysWhy_data()
    {
        QTest::addColumn<Reply>("profile");
        QTest::addColumn<QString>("said");
        QTest::newRow("not JSON") << text(200, "<html>") << "the profile is not JSON: ";
        QTest::newRow("JSON but no object")
            << Reply::json(200, "[1,2]") << "the profile is JSON but not an object: an array";
        // One byte more than the cap, the smallest answer that has to be cut.
        QTest::newRow("past the cap") << Reply::chunkedThenSilent(SignInRequests::maxAnswerBytes
            + 1) << QStringLiteral(" was cut at the cap of %1 bytes").arg(SignInRequests::maxAnswerBytes);
        QTest::newRow("no answer") << Reply { .behaviour = HttpsTestServer::Behaviour::CloseBeforeStatus }
                                   << "no answer from https://";
    }

    void aProfileThatDidNotComeSaysWhy()
    {
        QFETCH(Reply, profile);
        QFETCH(QString, said);
        m_tokens << QStringLiteral("plain-9d2e");
        QVERIFY(m_world->storeValue("plain-9d2e"));
        m_world->serve({ text(200, "id") }, { text(200, "null") }, profile);
        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->console.lines,
            (QStringList { "Access Token Found", "running", "error", "Name: null", "Email: null" }));
        // Exactly one message, also where Qt has sent the request twice: the reason is told once
        // for each profile, not once for each connection.
        QVERIFY2(diagnostics.filter(said).size() == 1, qPrintable(diagnostics.join(QLatin1Char('\n'))));
        // Cutting an answer off makes Qt report a cancelled operation. That text would hide the
        // real reason, so it must not reach the log.
        QVERIFY2(diagnostics.filter(QStringLiteral("Operation canceled")).isEmpty(),
            qPrintable(diagnostics.join(QLatin1Char('\n'))));
    }

    void greeting()
    {
        QFETCH(Reply, profile);
        QFETCH(QStringList, lines);
        QFETCH(QString, shownName);
        QFETCH(QUrl, picture);
        m_tokens << QStringLiteral("plain-9d2e");
        QVERIFY(m_world->storeValue("plain-9d2e")); // as an earlier installation kept it
        // Done before serve, which copies the reply into the responder; a later change would not
        // reach the server.
        for (auto &[name, value] : profile.headers) // the same server under another name is another origin
            value.replace("{port}", QByteArray::number(m_world->server.serverPort()));
        m_world->serve({ text(200, "id") }, { text(200, "null") }, profile);
        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->console.lines.size(), 2 + lines.size());
        QCOMPARE(m_world->console.lines, (QStringList { "Access Token Found", "running" } + lines));

        const auto requests = m_world->requestsTo("/google/oauth2/v1/userinfo");
        QCOMPARE(requests.size(), profile.behaviour == HttpsTestServer::Behaviour::Answer ? 1 : 2); // Qt's retry
        for (const auto &request : requests) {
            QCOMPARE(request.target, QByteArray("/google/oauth2/v1/userinfo"));
            QCOMPARE(request.headerValues("Authorization"), QList<QByteArray> { "Bearer plain-9d2e" });
        }
        QVERIFY(m_world->requestsTo("/token/createuuid").isEmpty());
        // The redirect leads back to this same server under another name, so a client that
        // followed it would show up here, token and all.
        QVERIFY(m_world->requestsTo("/collect").isEmpty());

        QCOMPARE(m_world->greeting.isShown(), !shownName.isNull());
        QCOMPARE(m_world->greeting.name(), shownName);
        QCOMPARE(m_world->greeting.picture(), picture);
        // A greeting stays for 2 s: it is still there at 1999 ms and gone at 2000 ms. Rows without
        // a greeting pass the same steps with nothing shown throughout.
        m_world->timers.advance(1999ms);
        QCOMPARE(m_world->greeting.isShown(), !shownName.isNull());
        m_world->timers.advance(1ms);
        QVERIFY(!m_world->greeting.isShown());
    }

    void greetingsThatArriveTogetherTakeTurns()
    {
        const QVariantMap ada { { "name", "Ada" }, { "picture", "https://pictures.test/ada.png" } };
        const QVariantMap grace { { "name", "Grace" }, { "picture", "https://pictures.test/grace.png" } };
        m_world->greeting.welcome(ada);
        m_world->timers.advance(500ms);
        // Arrives at 500 ms, while the first greeting still has 1500 ms to go, so it has to wait.
        m_world->greeting.welcome(grace);
        QCOMPARE(m_world->greeting.name(), QStringLiteral("Ada"));
        m_world->timers.advance(1500ms);
        QCOMPARE(m_world->greeting.name(), QStringLiteral("Grace"));
        QCOMPARE(m_world->greeting.picture(), QUrl(QStringLiteral("https://pictures.test/grace.png")));
        // The second greeting gets its own full 2 s, from 2000 to 4000 ms, counted from when it
        // appears and not from when it arrived.
        m_world->timers.advance(1999ms);
        QVERIFY(m_world->greeting.isShown());
        m_world->timers.advance(1ms);
        QVERIFY(!m_world->greeting.isShown());
    }

    void aProtectedTokenIsTurnedBackBeforeUse()
    {
        m_tokens << QStringLiteral("sealed-77c1");
        // Sealed with the world's own protector, the one signIn was given, so the attempt can turn
        // it back.
        QVERIFY(m_world->storeValue(sealedValue(m_world->protector, QStringLiteral("sealed-77c1"))));
        m_world->serve({ text(200, "id") }, { text(200, "null") }, Reply::json(200, "{}"));
        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->requestsTo("/google/oauth2/v1/userinfo").size(), 1);
        QCOMPARE(m_world->requestsTo("/google/oauth2/v1/userinfo").first().headerValues("Authorization"),
            QList<QByteArray> { "Bearer sealed-77c1" });
    }

    void aTokenProtectedUnderAnotherKeySignsInAgainAndIsReplaced()
    {
        m_tokens << QStringLiteral("lost-5b0a") << QStringLiteral("fresh-e812");
        // Another key file gives another key, so the sign-in's own protector cannot open what this
        // one seals.
        SodiumDataProtector otherUser((m_world->home.path() + QStringLiteral("/other.key")).toStdString());
        QVERIFY(m_world->storeValue(sealedValue(otherUser, QStringLiteral("lost-5b0a"))));
        m_world->serve({ text(200, "id") }, { text(200, "fresh-e812") });
        SignInAttempt::start(m_world->signIn);
        // Reads as unreadable until the new token replaces the old value, and the wait covers that
        // time.
        QTRY_COMPARE(m_world->storedToken(), QStringLiteral("fresh-e812"));
        QCOMPARE(m_world->console.lines.first(), QStringLiteral("running else "));
        QVERIFY(m_world->requestsTo("/google/oauth2/v1/userinfo").isEmpty());
    }

    void onlyABearerTokenIsKept_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("every allowed character, then padding") << "aZ09-._~+/==" << true;
        // The limit is 4096 characters: this row sits on it, and the last row is one character
        // over.
        QTest::newRow("the longest allowed") << QString(4096, u'a') << true;
        QTest::newRow("header and request injection")
            << "tok\r\nX-Injected: yes\r\n\r\nGET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
            << false;
        QTest::newRow("a space") << "tok en" << false;
        QTest::newRow("padding inside") << "ab=cd" << false;
        QTest::newRow("padding alone") << "==" << false;
        // Removing the quotes leaves an empty text, which is refused like any other answer that is
        // no token.
        QTest::newRow("nothing but quotes") << "\"\"" << false;
        QTest::newRow("a letter beyond ASCII") << QStringLiteral("tok\u00e9") << false;
        QTest::newRow("longer than allowed") << QString(4097, u'a') << false;
    }

    // A token answer goes into a header on every later press, so only one that cannot shape a request is kept;
    // anything else fails the sign-in, and the next press starts a new one.
    void onlyABearerTokenIsKept()
    {
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        // Short answers are left out of the log search, because two equals signs or two quotes
        // could stand in an ordinary message and fail the test by chance.
        if (answer.size() > 4)
            m_tokens << answer;
        m_world->serve({ text(200, "id") }, { text(200, answer.toUtf8()) });
        SignInAttempt::start(m_world->signIn);
        QTRY_VERIFY(m_world->fetchtokenCount() >= 2);
        QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        QCOMPARE(m_world->storedToken(), kept ? QString(answer).remove(u'"') : QString());
        const QStringList refusals = diagnostics.filter(QStringLiteral("not a bearer token"));
        // One message for the attempt, though several polls got the same answer. It is counted
        // before the second press, which could add another.
        QCOMPARE(refusals.size(), kept ? 0 : 1);

        SignInAttempt::start(m_world->signIn);
        // A kept token is found by the second press, so its line appears once. After a refusal
        // that press starts over, which makes two "running else " lines.
        QTRY_COMPARE(
            m_world->consoleCount(kept ? QStringLiteral("Access Token Found") : QStringLiteral("running else ")),
            kept ? 1 : 2);
    }

    // A token kept by an earlier build, which took any answer, is checked before it goes into the greeting's
    // request: the profile endpoint sees no header and no request the token would have written.
    void aStoredTokenThatIsNotABearerTokenShapesNoRequest_data()
    {
        QTest::addColumn<bool>("sealed");
        QTest::newRow("plain text") << false;
        QTest::newRow("protected") << true;
    }

    void aStoredTokenThatIsNotABearerTokenShapesNoRequest()
    {
        QFETCH(bool, sealed);
        const QString injecting = QStringLiteral("tok\r\nX-Injected: yes\r\n\r\nGET /smuggled HTTP/1.1\r\n"
                                                 "Host: 127.0.0.1\r\n\r\n");
        m_tokens << injecting;
        // Either form must meet the same check, so the token has to be judged after it is turned
        // back; while sealed it shows nothing of its line breaks.
        QVERIFY(m_world->storeValue(
            sealed ? sealedValue(m_world->protector, injecting) : store::Value(injecting.toStdString())));
        m_world->serve({ text(200, "id") }, { text(200, "fresh-0c4d") }, Reply::json(200, "{}"));
        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->storedToken(), QStringLiteral("fresh-0c4d"));

        QCOMPARE(diagnostics.filter(QStringLiteral("not a bearer token")).size(), 1);
        QVERIFY(m_world->requestsTo("/google/oauth2/v1/userinfo").isEmpty());
        for (const auto &request : m_world->server.requests()) {
            QVERIFY2(!request.raw.contains("X-Injected") && !request.raw.contains("smuggled"), request.raw.constData());
            // The blank line that ends the headers may occur once in each request. A second one
            // would mean that text from the token had begun a request of its own.
            QCOMPARE(request.raw.count("\r\n\r\n"), 1);
        }
    }

    void anUnusableKeyEndsTheAttemptBeforeTheBrowser_data()
    {
        QTest::addColumn<QString>("wrong");
        QTest::newRow("wrong size") << "holds 33 bytes, not 32";
        QTest::newRow("a folder") << "is not a regular file";
    }

    // A token that cannot be protected is not kept, so every press would open a browser sign-in for nothing.
    void anUnusableKeyEndsTheAttemptBeforeTheBrowser()
    {
        QFETCH(QString, wrong);
        // The path the world's protector was built with. The bad key is put there after the world
        // exists and before the first press.
        const QString keyFile = m_world->home.path() + QStringLiteral("/data/protection.key");
        QVERIFY(QDir().mkpath(m_world->home.path() + QStringLiteral("/data")));
        // The view compares the characters of the tag; comparing the bare pointer with a literal
        // would compare addresses.
        if (QByteArrayView(QTest::currentDataTag()) == "a folder") {
            QVERIFY(QDir().mkpath(keyFile));
        } else {
            QFile key(keyFile);
            // The file object ends with this block, which closes it, so all 33 bytes are on disk
            // before the attempt reads them.
            QVERIFY(key.open(QIODevice::WriteOnly));
            key.write(QByteArray(33, 'k'));
        }
        m_world->serve({ text(200, "id") }, { text(200, "tok") });
        // Pressed twice to show that the failure repeats cleanly: each press starts, ends before
        // any request and gives its reason again.
        for (int press = 1; press <= 2; ++press) {
            SignInAttempt::start(m_world->signIn);
            QTRY_COMPARE(m_world->consoleCount(QStringLiteral("running else ")), press);
            QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        }
        QVERIFY(m_world->requestsTo("/token/createuuid").isEmpty());
        QVERIFY(m_world->launcher.opened.isEmpty());
        const QStringList said = diagnostics.filter(QStringLiteral("cannot sign in"));
        QCOMPARE(said.size(), 2);
        QVERIFY2(said.first().contains(keyFile) && said.first().contains(wrong), qPrintable(said.first()));
    }

    // The sign-in id and the token come from the token service alone: a redirect to another origin is its answer,
    // and not followed.
    void tokenServiceRedirectsStayOnItsOrigin()
    {
        HttpsTestServer elsewhere;
        // Gives an id that would do, so a client that followed the redirect would go on to open
        // the browser, and the last check would fail.
        elsewhere.answerAlways(text(200, "id-from-elsewhere"));
        m_world->server.answerAlways(Reply { .status = 302,
            .headers
            = { { "Location", elsewhere.baseUrl().resolved(QUrl(QStringLiteral("createuuid"))).toEncoded() } } });
        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->requestsTo("/token/createuuid").size(), 1);
        QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        QVERIFY(elsewhere.requests().isEmpty());
        QVERIFY(m_world->launcher.opened.isEmpty());
    }

    void anotherRunningCopyHoldingTheBoxEndsTheAttemptQuietly()
    {
        // The world's documents folder is not there yet, as no box has been opened in it, and the
        // helper is pointed at it.
        QDir().mkpath(m_world->signIn.parts().documentsFolder);
        QProcess holder;
        holder.start(
            QStringLiteral(LOCK_HELPER), { QStringLiteral("--hold"), m_world->signIn.parts().documentsFolder });
        QVERIFY(holder.waitForReadyRead(10000));
        // The helper prints this line once it has the box. Starting the attempt earlier would let
        // it take the box first.
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("opened\n"));

        SignInAttempt::start(m_world->signIn);
        QTRY_COMPARE(m_world->signIn.findChildren<SignInAttempt *>().size(), 0);
        QVERIFY(m_world->console.lines.isEmpty());
        QVERIFY(m_world->server.requests().isEmpty());
        QVERIFY(m_world->launcher.opened.isEmpty());
        QVERIFY(std::any_of(diagnostics.begin(), diagnostics.end(),
            [](const QString &line) { return line.startsWith(u"cannot open the token box:"); }));

        // The end of its input is the helper's signal to finish; waiting for exit code 0 shows
        // that it held the box until then and did not fail midway.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
    }

    void answersAreDecodedWithTheirCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF-8") << QByteArray("text/plain; charset=utf-8") << QByteArray("\xc3\xa9") << "\u00e9";
        QTest::newRow("quoted, upper case key")
            << QByteArray("text/plain;CHARSET=\"UTF-8\"") << QByteArray("\xc3\xa9") << "\u00e9";
        // Without a charset each byte is one Latin-1 character, so the two bytes C3 A9 give two
        // characters instead of one. An unknown charset falls back to the same reading.
        QTest::newRow("none") << QByteArray("application/json") << QByteArray("\xc3\xa9") << "\u00c3\u00a9";
        QTest::newRow("unknown") << QByteArray("text/plain; charset=x-no-such-set") << QByteArray("\xe9") << "\u00e9";
        QTest::newRow("no content type") << QByteArray() << QByteArray("\xe9") << "\u00e9";
        // The length is given because the bytes contain zeros; without it the array would end
        // after the first letter. Four bytes make two characters.
        QTest::newRow("UTF-16LE") << QByteArray("text/plain; charset=utf-16le") << QByteArray("n\0u\0", 4) << "nu";
    }

    void answersAreDecodedWithTheirCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Calls the decoder directly, without server or attempt, so a failure here points at the
        // decoding alone.
        QCOMPARE(answerText(body, contentType), expected);
    }
};

// Creates the application object that the network manager, the child process and the waits depend
// on.
QTEST_MAIN(SignInTest)
#include "tst_signin.moc"
