// One run of the lists benchmark against a loopback catalogue of 10,000 movies and 2,000 series.
// "movies": the Movies tab from the names' answer to its first rows drawn, then a steady scroll that grows
// the list to 1,000 rows, or as many as the second argument says (peak RSS as a tenth, half and all of them come
// into view), then the grown list scrolled again from the top by the same steps with its frames' times recorded.
// "series": the Series tab's first rows only. Prints one line of figures and of the requests the catalogue counted,
// for listscroll.py.
#include "app/query/growingliststate.h"
#include "bench/common/framerecorder.h"
#include "bench/common/picturedservices.h"
#include "bench/common/processmemory.h"
#include "bench/common/scrollarguments.h"
#include "bench/common/steadyscroll.h"
#include "bench/lists/loopbackcatalogue.h"
#include "bench/lists/rowsbuilt.h"
#include "platform/memoryreturn.h"
#include "service/catalogueclient.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;

namespace {

constexpr int movieCount = 10000;
constexpr int seriesCount = 2000;
constexpr int defaultScrolledRows = 1000;
constexpr std::size_t memoryMarkCount = 3;

// The tab under the holder of the client, as the catalogue screen places it; the program scrolls the tab's list
// once its first rows are drawn.
const char *scene = R"(
import QtQuick
import Tessarine
import Tessarine.Service
import "qrc:/bench"

BenchWindow {
    id: window

    property bool series
    property var client

    CatalogueClientHolder {
        anchors.fill: parent
        client: window.client

        Loader {
            anchors.fill: parent
            sourceComponent: window.series ? seriesTab : moviesTab
        }
    }

    Component {
        id: moviesTab
        MovieListView {}
    }

    Component {
        id: seriesTab
        SeriesListView {}
    }
}
)";

struct Figures {
    double firstRowsMs = -1;
    std::array<qint64, memoryMarkCount> peakRssKib {};
    int grownRows = 0;
    int rowsBuiltGrowing = 0;
    int namesQueries = 0;
    int movieQueriesGrowing = 0;
    int moviesAskedGrowing = 0;
    int rowsBuiltRescrolling = 0;
    int movieQueriesRescrolling = 0;
    int pictureRequests = 0;
};

void printSeries(const Figures &figures, const bench::LoopbackCatalogue &catalogue)
{
    std::printf("first_rows_ms %.1f names_queries %d\n", figures.firstRowsMs,
        catalogue.asked(QStringLiteral("allSeriesNames")));
}

void printMovies(const Figures &figures, const std::array<int, memoryMarkCount> &memoryMarks,
    const bench::FrameRecorder &frames, const bench::SteadyScroll &scroll)
{
    std::printf("first_rows_ms %.1f", figures.firstRowsMs);
    for (size_t mark = 0; mark < memoryMarks.size(); ++mark)
        std::printf(" rss%d_mib %.1f", memoryMarks.at(mark), double(figures.peakRssKib.at(mark)) / 1024.0);
    std::printf(" frames %zu p50 %.2f p95 %.2f max %.2f ticks_missed %d frames_without_step %d",
        frames.frameTimes().size(), frames.percentile(0.5), frames.percentile(0.95), frames.longest(),
        scroll.ticksMissed(), scroll.framesWithoutStep());
    std::printf(" names_queries %d grown_rows %d rows_built %d movie_queries %d movies_asked %d"
                " picture_requests %d rescroll_rows_built %d rescroll_movie_queries %d\n",
        figures.namesQueries, figures.grownRows, figures.rowsBuiltGrowing, figures.movieQueriesGrowing,
        figures.moviesAskedGrowing, figures.pictureRequests, figures.rowsBuiltRescrolling,
        figures.movieQueriesRescrolling);
}

} // namespace

int main(int argc, char *argv[])
{
    returnLargeBlocksToTheSystem();
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const std::optional<bench::ScrollArguments> arguments = bench::readScrollArguments(application.arguments(),
        { QStringLiteral("movies"), QStringLiteral("series") }, QStringLiteral("rows"), defaultScrolledRows, 10);
    if (!arguments)
        return 2;
    const bool series = arguments->variant == u"series";
    const int scrolledRows = arguments->count;
    const std::array<int, memoryMarkCount> memoryMarks { scrolledRows / 10, scrolledRows / 2, scrolledRows };

    QElapsedTimer clock;
    clock.start();
    bench::LoopbackCatalogue catalogue(movieCount, seriesCount, clock);
    bench::PicturedServices services(movieCount, catalogue.baseUrl());
    CatalogueClient client(services.link());
    QQmlApplicationEngine engine;
    services.provide(engine);
    engine.setInitialProperties(
        { { QStringLiteral("series"), series }, { QStringLiteral("client"), QVariant::fromValue(&client) } });
    engine.loadData(scene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    bench::SteadyScroll scroll(*window);
    bench::FrameRecorder frames(scroll);

    enum class Phase { FirstRows, Growing, Settling, BackAtTop, Rescrolling };
    Phase phase = Phase::FirstRows;
    Figures figures;
    QQuickItem *list = nullptr;
    bench::RowsBuilt *rowsBuilt = nullptr;
    size_t nextMark = 0;
    // The scroll stops while the catalogue is counted: a row built in the last frame has its query on the way.
    auto countOnceQuiet = [&](std::function<void()> count) {
        scroll.stop();
        phase = Phase::Settling;
        catalogue.whenQuiet(std::move(count));
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const int lastRowInView = scroll.lastRowInView();
        switch (phase) {
        case Phase::FirstRows:
            if (!list) {
                list = window->findChild<QQuickItem *>(QStringLiteral("rows"));
                if (list)
                    rowsBuilt = new bench::RowsBuilt(*list);
            }
            if (!bench::firstRowOf(list) || catalogue.namesAnsweredAt() < 0)
                return;
            figures.firstRowsMs = double(clock.nsecsElapsed() - catalogue.namesAnsweredAt()) / 1e6;
            if (series) {
                printSeries(figures, catalogue);
                QCoreApplication::quit();
                return;
            }
            scroll.start(*list);
            phase = Phase::Growing;
            return;
        case Phase::Growing:
            while (nextMark < memoryMarks.size() && lastRowInView >= memoryMarks.at(nextMark) - 1)
                figures.peakRssKib.at(nextMark++) = bench::peakRssKib();
            if (nextMark < memoryMarks.size())
                return;
            countOnceQuiet([&] {
                figures.grownRows = window->findChild<GrowingListState *>()->visibleCount();
                figures.rowsBuiltGrowing = rowsBuilt->count();
                figures.namesQueries = catalogue.asked(QStringLiteral("allMovieNames"));
                figures.movieQueriesGrowing = catalogue.asked(QStringLiteral("movie"));
                figures.moviesAskedGrowing = catalogue.askedNames(QStringLiteral("movie"));
                figures.pictureRequests = services.pictureRequests();
                catalogue.resetCounts();
                rowsBuilt->reset();
                list->setProperty("contentY", list->property("originY"));
                phase = Phase::BackAtTop;
            });
            return;
        case Phase::Settling:
            return;
        case Phase::BackAtTop:
            // The jump itself is no part of a steady scroll: the scroll starts again once it is shown.
            frames.start();
            scroll.start(*list);
            phase = Phase::Rescrolling;
            return;
        case Phase::Rescrolling:
            if (lastRowInView < scrolledRows - 1)
                return;
            frames.stop();
            if (frames.frameTimes().empty()) {
                std::fprintf(stderr, "bench_listscroll: the scroll of the grown list recorded no frame\n");
                QCoreApplication::exit(1);
                return;
            }
            countOnceQuiet([&] {
                figures.rowsBuiltRescrolling = rowsBuilt->count();
                figures.movieQueriesRescrolling = catalogue.asked(QStringLiteral("movie"));
                printMovies(figures, memoryMarks, frames, scroll);
                QCoreApplication::quit();
            });
            return;
        }
    });
    return QGuiApplication::exec();
}
