#include "platform/addresses.h"
#include "platform/diagnostics.h"
#include "platform/platformservices.h"
#include "platform/settings.h"
#include "platform/sodiumdataprotector.h"
#include "platform/stdoutconsole.h"
#include "platform/threadpoolfileworkrunner.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <algorithm>
#include <sys/stat.h>

using namespace tessarine;
using namespace std::chrono_literals;

namespace {

// Takes the place of the desktop's handler for a scheme. QDesktopServices calls the handler by
// slot name, so `open` must stay a slot taking one QUrl, and the class needs its Q_OBJECT.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Keeps every address in order, so a launch that opened the same address twice would fail the
    // comparison too.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
DataProtector::Bytes bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

// A failure's words for a test's message, which Qt Test builds whether or not the check fails.
template <typename T> const char *failureOf(const Result<T> &result)
{
    // The pointer is into the error's own string, so the result must outlive the message's use;
    // callers pass named results, not temporaries.
    return result.ok() ? "" : result.error().message.c_str();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` fills the rows for the
// test it is named after. Column names and types there must match the QFETCH lines, or the fetch
// aborts the test.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void queryValuesAreEncodedAsComponents_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "v3.0.0"
                               << "https://example.test/web/tessarine/docs?version=v3.0.0";
        QTest::newRow("space") << "v3.0.0 "
                               << "https://example.test/web/tessarine/docs?version=v3.0.0%20";
        // Each mark here would change the address if left bare: `&` starts another parameter and
        // `#` ends the query.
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
        // Decoding alone is not enough: QUrlQuery does not read `+` as a space, so a bare `+`
        // would still come back right. The encoded comparison above catches that, and this one
        // shows that nothing of the value was lost.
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
        // An empty expectation means the id is refused. Encoding cannot rescue `.` or `..`, since
        // `%2E` is equivalent to a dot and still resolves as a path step; three dots have no such
        // meaning and pass.
        QTest::newRow("dot") << "." << QString();
        QTest::newRow("dot dot") << ".." << QString();
        QTest::newRow("dots and more") << "..." << base + ".../";
        QTest::newRow("slash") << "a/b" << base + "a%2Fb/";
        QTest::newRow("question mark") << "a?b" << base + "a%3Fb/";
        QTest::newRow("hash") << "a#b" << base + "a%23b/";
        QTest::newRow("space") << "a b" << base + "a%20b/";
        // The id's own percent sign must become `%25`. Left alone, `a%2Fb` would decode to `a/b`,
        // which is a different id.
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
        // A refused id has no path to take apart.
        if (expected.isEmpty())
            return;
        // What a client sends and a server resolves: still one segment under the base.
        QCOMPARE(address.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded), expected);
        // Split while still encoded, so an escaped slash does not count as a separator:
        // `/p/a%2Fb/` gives an empty part, `p`, `a%2Fb` and an empty part. That makes four parts,
        // with the id at index 2.
        const QStringList segments = address.path(QUrl::FullyEncoded).split(u'/');
        QCOMPARE(segments.size(), 4);
        QCOMPARE(QUrl::fromPercentEncoding(segments.at(2).toLatin1()), segment);
    }

    // A registration returns an empty string for success and the reason otherwise. The failing one
    // stands first, so `laterRan` shows that the loop went on past it, and the single recorded
    // line shows that a success writes nothing.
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

    // The launcher must reach the desktop's own URL handling with the address unchanged, and the folder
    // must be the one the user's desktop configuration names.
    void theRealServicesReachTheDesktop()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Named unlike the usual Documents folder, so a match can only come from the configuration
        // written below.
        const QString papers = home.filePath(QStringLiteral("Papers"));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".config"))));
        QFile userDirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
        userDirs.close();
        // Nothing between changing the environment and restoring it can return early, so a failed
        // check does not leave later tests with the temporary home. The folder must therefore be
        // resolved within registerAll itself.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // When set, this variable takes precedence over `$HOME/.config`, and the file written
        // above would not be read.
        qunsetenv("XDG_CONFIG_HOME");
        testing::RecordingConsole console;
        const PlatformServices services = PlatformServices::registerAll(console);
        qputenv("HOME", savedHome);
        // A null value means the variable was unset before, which is not the same as empty, so it
        // is then left unset.
        if (!savedConfig.isNull())
            qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(console.lines, QStringList());
        QCOMPARE(services.documentsFolder, papers);
        QVERIFY(services.permissions);
        QVERIFY(services.dataProtector);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // The trailing `%20` would show any trimming or decoding on the way to the handler.
        const QUrl address(QStringLiteral("https://example.test/web/tessarine/docs?version=v3.0.0%20"));
        QVERIFY(services.urlLauncher->openUrl(address));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, QList<QUrl> { address });
        QCOMPARE(catcher.opened.first().toEncoded(), address.toEncoded());
    }

    void consoleLinesStayOneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << "Version: v3.0.0" << QByteArray("Version: v3.0.0\n");
        QTest::newRow("a forged line") << "Version: v3.0.1\nfetched" << QByteArray("Version: v3.0.1\\nfetched\n");
        QTest::newRow("carriage return, tab, escape sequence")
            << "a\rb\tc\x1b[2J" << QByteArray("a\\rb\\tc\\u001b[2J\n");
        QTest::newRow("nul and delete") << QString(QStringLiteral("a%1b\x7f").arg(QChar(0)))
                                        << QByteArray("a\\u0000b\\u007f\n");
        // Both characters are line breaks in Unicode, so escaping only the ASCII controls would
        // not keep the output to one line.
        QTest::newRow("next line and line separator")
            << QStringLiteral("x\u0085y\u2028z") << QByteArray("x\\u0085y\\u2028z\n");
        // A backslash in the text is not doubled, so a typed `\n` is written just as an escaped
        // newline is. The expected bytes are split before `code` because the `c` would otherwise
        // be read as part of the hex escape.
        QTest::newRow("other text kept") << QStringLiteral("\u00dcn\u00efcode \u6f22 \\n")
                                         << QByteArray("\xc3\x9cn\xc3\xaf"
                                                       "code \xe6\xbc\xa2 \\n\n");
    }

    void consoleLinesStayOneLine()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, written);
        std::FILE *stream = std::tmpfile();
        QVERIFY(stream);
        // The console is a temporary, gone before the stream is read back, so it must flush or
        // leave its text in the stream and must not close it.
        StdoutConsole(stream).writeLine(line);
        // C requires a reposition between writing to a stream and reading from it.
        std::rewind(stream);
        QByteArray read(256, Qt::Uninitialized);
        read.resize(qsizetype(std::fread(read.data(), 1, size_t(read.size()), stream)));
        std::fclose(stream);
        QCOMPARE(read, written);
    }

    // Diagnostics quote peers; on standard error each stays one bounded line that cannot steer the terminal.
    void diagnosticsAreOneBoundedLine()
    {
        // Static because a message handler is a plain function pointer, so the lambda can capture
        // nothing.
        static QStringList written;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { written.append(message); });
        // Installed after the collector, since the filter has to hand its cleaned text on to the
        // handler that was there before it.
        installDiagnosticsFilter();
        // Without `noquote`, QDebug would quote and escape the string itself, and the filter would
        // have nothing left to do.
        qWarning().noquote() << QStringLiteral("reason: OK\r\nX-Evil: 1\x1b[2J\u2028") + QString(5000, u'x');
        qInstallMessageHandler(previous);
        QCOMPARE(written.size(), 1);
        QVERIFY2(written.first().startsWith(QStringLiteral("reason: OK\\r\\nX-Evil: 1\\u001b[2J\\u2028xxx")),
            qPrintable(written.first().left(60)));
        // The limit counts characters before escaping: 26 in the prefix and 5000 `x` make 5026, of
        // which 2000 are kept and 3026 reported.
        QVERIFY(written.first().endsWith(QStringLiteral("... (3026 more characters)")));
    }

    void manualTimersFireInDueOrderOnlyWhenTimeReachesThem()
    {
        testing::ManualTimerSource timers;
        QStringList fired;
        QObject context;
        timers.singleShot(10s, &context, [&] { fired << "ten"; });
        timers.singleShot(2s, &context, [&] {
            fired << "two";
            // Started while the clock is being advanced, this one must count from the 2 s at which
            // its parent fired, so it is due at 4 s. Counted from the end of the 3999 ms step it
            // would be due at 5999 ms, and the next check would fail.
            timers.singleShot(2s, nullptr, [&] { fired << "four"; });
        });
        {
            // The context dies before its timer is due, which must cancel the callback and also
            // leave nothing in the pending count at the end.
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

    void fileWorkRunsOffTheCallersThreadAndCompletesOnItInOrder()
    {
        ThreadPoolFileWorkRunner runner;
        QList<int> completed;
        QList<QThread *> workThreads;
        for (int i = 0; i < 3; ++i) {
            // The works append to one list without a lock, which holds only while the runner runs
            // them one at a time.
            runner.run([&workThreads] { workThreads.append(QThread::currentThread()); },
                [&completed, i] {
                    // A failure here returns from the lambda alone, so the index is not appended
                    // and the wait below fails as well.
                    QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
                    completed.append(i);
                });
        }
        // Spins the event loop while waiting; a blocking wait on this thread would keep the
        // completions from being delivered.
        QTRY_COMPARE(completed, (QList<int> { 0, 1, 2 }));
        for (QThread *thread : std::as_const(workThreads))
            QVERIFY(thread != QCoreApplication::instance()->thread());
    }

    void sodiumProtectionRoundTripsUnderAPrivateKeyMadeOnFirstUse()
    {
        QTemporaryDir home;
        // The folders in between do not exist yet, so the first `protect` has to make them as well
        // as the key. Constructing the protector touches nothing.
        const QString keyFile = home.path() + QStringLiteral("/data/tessarine/protection.key");
        SodiumDataProtector protector(keyFile.toStdString());
        QVERIFY(!QFile::exists(keyFile));

        const DataProtector::Bytes plain = bytesOf("tok-3f9a");
        const Result<DataProtector::Bytes> first = protector.protect(plain);
        QVERIFY2(first.ok(), failureOf(first));
        const DataProtector::Bytes &sealed = first.value();
        QVERIFY(std::search(sealed.begin(), sealed.end(), plain.begin(), plain.end()) == sealed.end());
        const Result<DataProtector::Bytes> second = protector.protect(plain);
        QVERIFY(second.ok());
        QVERIFY(second.value() != sealed); // a fresh nonce each time

        // The `struct` is needed because the function `stat` hides the type of the same name.
        struct stat status { };
        QCOMPARE(::stat(keyFile.toLocal8Bit().constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        QCOMPARE(qint64(status.st_size), qint64(32));

        // A later run reads the same key back.
        SodiumDataProtector later(keyFile.toStdString());
        const Result<DataProtector::Bytes> opened = later.unprotect(sealed);
        QVERIFY2(opened.ok(), failureOf(opened));
        QCOMPARE(opened.value(), plain);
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
        // For row 0 the token is sealed under the other key, and `mine` has not yet been used when
        // it is asked to open it. The other rows seal with `mine`, so only the damage can be the
        // reason for refusal.
        Result<DataProtector::Bytes> protectedToken = (damage == 0 ? theirs : mine).protect(bytesOf("tok-3f9a"));
        QVERIFY(protectedToken.ok());
        // Moved out into a copy of the test's own, so that the bytes can be altered.
        DataProtector::Bytes sealed = std::move(protectedToken).value();
        if (damage == 1)
            sealed.at(30) ^= 0x04;
        if (damage == 2)
            sealed.pop_back();
        if (damage == 3)
            sealed.resize(39);
        // Every kind of damage must come back as an error with words in it, not as altered plain
        // text.
        const Result<DataProtector::Bytes> opened = mine.unprotect(sealed);
        QVERIFY(!opened.ok());
        QVERIFY(!opened.error().message.empty());
    }

    void sodiumKeepsItsKeyPrivateAndNeverReplacesABadOne()
    {
        QTemporaryDir home;
        const QString keyFile = home.path() + QStringLiteral("/protection.key");
        QFile file(keyFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(32, 'k'));
        file.close();
        // Makes a sound key readable by others. The protector must accept it and take that access
        // away, rather than refuse it or make a new key.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(SodiumDataProtector(keyFile.toStdString()).protect(bytesOf("t")).ok());
        QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        // A fresh protector, so the key is read from the file again and the added byte is noticed.
        const Result<DataProtector::Bytes> refused = SodiumDataProtector(keyFile.toStdString()).protect(bytesOf("t"));
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().message.find("holds 33 bytes, not 32") != std::string::npos, failureOf(refused));
        // Still 33 bytes: the bad file was neither cut to size nor replaced. A new key would make
        // everything sealed under the old one unreadable for good.
        QCOMPARE(file.size(), qint64(33));
    }
};

// Creates a QCoreApplication without a display, which the event loop and the main-thread checks
// above rely on.
QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
