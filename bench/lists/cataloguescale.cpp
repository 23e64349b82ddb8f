// The Movies tab of a new user's catalogue of 250,000 names (a names answer of about 10.7 MB), or of as many as
// the first argument says: resident memory idle, with the tab's first rows shown, after leaving it the first time
// and after each of five returns (or as many as the second argument says), with the pages read from files (libraries'
// code, fonts) at idle and at the first showing; and the time from the names answer's last byte to the first frame
// with rows. The catalogue runs in a process of its own (this program, started with "serve <names>"), so that its
// memory is not counted. Prints one line of figures for catalogue-scale.sh.
#include "bench/common/picturedservices.h"
#include "bench/common/processmemory.h"
#include "bench/lists/loopbackcatalogue.h"
#include "bench/lists/rowsbuilt.h"
#include "platform/extraroots.h"
#include "platform/memoryreturn.h"
#include "service/catalogueclient.h"
#include "tests/support/testcertificates.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;

namespace {

constexpr int defaultMovieCount = 250000;
constexpr int defaultReturns = 5;
// Long enough for the answer to weigh what a real catalogue of this many names does (about 43 bytes a name).
const QString moviePattern = QStringLiteral("The Long Winding Title of Movie %1");
// How long the program is left alone before its memory is read: the rows' queries and pictures are answered on
// loopback well within it.
constexpr int settleMs = 1500;

const char *scene = R"(
import QtQuick
import Tessarine
import Tessarine.Service
import "qrc:/bench"

BenchWindow {
    id: window

    property bool tabShown
    property var client

    CatalogueClientHolder {
        anchors.fill: parent
        client: window.client

        Loader {
            anchors.fill: parent
            sourceComponent: window.tabShown ? moviesTab : null
        }
    }

    Component {
        id: moviesTab
        MovieListView {}
    }
}
)";

// The catalogue's side: answers until its standard input closes; first writes its port and its CA.
int serve(int movieCount)
{
    QElapsedTimer clock;
    clock.start();
    bench::LoopbackCatalogue catalogue(movieCount, 0, clock, moviePattern);
    std::printf("%d %lld\n%s", catalogue.baseUrl().port(), static_cast<long long>(catalogue.movieNamesBytes()),
        testing::testCertificates().trusted.authority.toPem().constData());
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    // Not qApp: in this file it names a QGuiApplication, and this side runs a plain QCoreApplication.
    QObject::connect(&input, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    return QCoreApplication::exec();
}

double mib(qint64 kib)
{
    return double(kib) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    returnLargeBlocksToTheSystem();
    if (argc > 2 && qstrcmp(argv[1], "serve") == 0) {
        QCoreApplication application(argc, argv);
        return serve(QByteArray(argv[2]).toInt());
    }
    const QByteArray movieCount = argc > 1 ? QByteArray(argv[1]) : QByteArray::number(defaultMovieCount);
    const int returns = argc > 2 ? QByteArray(argv[2]).toInt() : defaultReturns;
    if (movieCount.toInt() < 1 || returns < 1) {
        std::fprintf(stderr, "usage: bench_cataloguescale [names] [returns, at least 1]\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QProcess catalogue;
    catalogue.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("serve"), QString::fromLatin1(movieCount) });
    if (!catalogue.waitForStarted() || !catalogue.waitForReadyRead(60000))
        qFatal("the catalogue process did not start");
    while (!catalogue.canReadLine())
        catalogue.waitForReadyRead(1000);
    const QList<QByteArray> head = catalogue.readLine().trimmed().split(' ');
    const QUrl base(QStringLiteral("https://127.0.0.1:%1/").arg(head.value(0).toInt()));
    const qint64 namesBytes = head.value(1).toLongLong();
    QByteArray authority;
    while (!authority.contains("END CERTIFICATE")) {
        catalogue.waitForReadyRead(1000);
        authority += catalogue.readAll();
    }
    // Without its catalogue the tab would ask again and again and never show a row: the run fails instead.
    QObject::connect(&catalogue, &QProcess::finished, &application, [&catalogue] {
        std::fprintf(stderr, "bench_cataloguescale: the catalogue process ended early:\n%s\n",
            catalogue.readAllStandardError().constData());
        QCoreApplication::exit(1);
    });

    bench::PicturedServices services(4, base);
    trustExtraRoots(QSslCertificate::fromData(authority, QSsl::Pem) << testing::testCertificates().trusted.authority);
    CatalogueClient client(services.link());
    QQmlApplicationEngine engine;
    services.provide(engine);
    engine.setInitialProperties({ { QStringLiteral("client"), QVariant::fromValue(&client) } });
    engine.loadData(scene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());

    // The last byte of the names answer: the reply that carried it has finished.
    QElapsedTimer clock;
    clock.start();
    qint64 namesArrivedAt = -1;
    QObject::connect(&services.network(), &QNetworkAccessManager::finished, window, [&](QNetworkReply *reply) {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() == namesBytes)
            namesArrivedAt = clock.nsecsElapsed();
    });

    double firstRowsMs = -1;
    // Shows the tab and runs `then` once its first row is drawn and the program has settled. Frames are told from
    // the render thread, so several can be queued before the watcher goes: only the first one with a row counts, or
    // each of them would start a chain of returns of its own.
    auto showTab = [&](std::function<void()> then) {
        namesArrivedAt = -1;
        window->setProperty("tabShown", true);
        auto *watcher = new QObject(window);
        auto rowDrawn = std::make_shared<bool>(false);
        QObject::connect(window, &QQuickWindow::frameSwapped, watcher, [&, watcher, rowDrawn, then = std::move(then)] {
            if (*rowDrawn || !bench::firstRowOf(window->findChild<QQuickItem *>(QStringLiteral("rows"))))
                return;
            *rowDrawn = true;
            if (firstRowsMs < 0 && namesArrivedAt >= 0)
                firstRowsMs = double(clock.nsecsElapsed() - namesArrivedAt) / 1e6;
            watcher->deleteLater();
            QTimer::singleShot(settleMs, window, then);
        });
    };

    QList<double> figures;
    // Where the first showing's memory went: pages read from files (libraries' code, fonts) at idle and then, and
    // what stays once the tab has been left the first time (the cache's answers and what the tab set up once).
    double idleFileMib = 0;
    double shownFileMib = 0;
    double leftMib = 0;
    std::function<void(int)> returnTo = [&](int time) {
        showTab([&, time] {
            figures.append(mib(bench::currentRssKib()));
            if (time == 0)
                shownFileMib = mib(bench::fileBackedRssKib());
            if (time == returns) {
                std::printf("names_mib %.2f idle_mib %.1f shown_mib %.1f", double(namesBytes) / 1048576.0,
                    figures.at(0), figures.at(1));
                for (int i = 1; i <= returns; ++i)
                    std::printf(" return%d_mib %.1f", i, figures.at(1 + i));
                std::printf(
                    " idle_file_mib %.1f shown_file_mib %.1f left_mib %.1f", idleFileMib, shownFileMib, leftMib);
                std::printf(" peak_mib %.1f first_rows_ms %.1f\n", mib(bench::peakRssKib()), firstRowsMs);
                QCoreApplication::quit();
                return;
            }
            window->setProperty("tabShown", false);
            QTimer::singleShot(settleMs, window, [&, time] {
                if (time == 0)
                    leftMib = mib(bench::currentRssKib());
                returnTo(time + 1);
            });
        });
    };
    QTimer::singleShot(settleMs, window, [&] {
        figures.append(mib(bench::currentRssKib()));
        idleFileMib = mib(bench::fileBackedRssKib());
        returnTo(0);
    });
    const int code = QGuiApplication::exec();
    catalogue.disconnect();
    catalogue.closeWriteChannel();
    catalogue.waitForFinished();
    return code;
}
