// One run of the card-scrolling benchmark: a list of 1,000 items (or as many as the second argument says)
// scrolled from top to bottom by a steady step at a 60 Hz pace, either movie cards whose pictures come from a loopback
// CDN ("cards") or plain rectangles of the same size ("anchor"). Prints the p50, p95 and max of the frames' times
// (the list's step to the frame shown), the pace's ticks missed, the frames drawn without a step, and the peak RSS
// once half the items have gone by, as one line for cardscroll.py.
#include "bench/common/framerecorder.h"
#include "bench/common/picturedservices.h"
#include "bench/common/processmemory.h"
#include "bench/common/scrollarguments.h"
#include "bench/common/steadyscroll.h"
#include "tests/app/support/movierecords.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;

namespace {

constexpr int defaultItemCount = 1000;

// The list, its delegate chosen by `cards`, scrolled from the start.
const char *scene = R"(
import QtQuick
import Tessarine
import TessarineBench
import "qrc:/bench"

BenchWindow {
    id: window

    property bool cards
    property int itemCount
    readonly property real cardHeight: 20 + 480 * 360 / 640 + 5 + 20
    property bool passedMeasuredItems: false

    ListView {
        id: items
        objectName: "items"
        anchors.fill: parent
        model: window.itemCount
        delegate: window.cards ? cardDelegate : anchorDelegate
        onContentYChanged: {
            if (!window.passedMeasuredItems && indexAt(0, contentY) >= window.itemCount / 2)
                window.passedMeasuredItems = true;
        }
    }

    Component {
        id: cardDelegate
        MovieDetailsWidget {
            required property int index
            width: ListView.view.width
            movieRecord: Records.movie({ "movie_name": "Movie " + index, "size_mb": "700", "img_data": ["p" + index] })
        }
    }

    Component {
        id: anchorDelegate
        Rectangle {
            required property int index
            width: ListView.view.width
            height: window.cardHeight
            color: Qt.hsla((index % 12) / 12, 0.5, 0.3, 1)
        }
    }
}
)";

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const std::optional<bench::ScrollArguments> arguments = bench::readScrollArguments(application.arguments(),
        { QStringLiteral("cards"), QStringLiteral("anchor") }, QStringLiteral("items"), defaultItemCount, 2);
    if (!arguments)
        return 2;
    const bool cards = arguments->variant == u"cards";
    const int itemCount = arguments->count;

    bench::PicturedServices services(itemCount);
    QQmlApplicationEngine engine;
    services.provide(engine);
    testing::MovieRecords records;
    qmlRegisterSingletonInstance("TessarineBench", 1, 0, "Records", &records);
    engine.setInitialProperties({ { QStringLiteral("cards"), cards }, { QStringLiteral("itemCount"), itemCount } });
    engine.loadData(scene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());

    auto *items = window->findChild<QQuickItem *>(QStringLiteral("items"));

    bench::SteadyScroll scroll(*window);
    bench::FrameRecorder frames(scroll);
    qint64 rssAtMeasure = -1;
    bool started = false;
    // The first frame builds the rows in view at once: the scroll starts once it is shown.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!started) {
            started = true;
            frames.start();
            scroll.start(*items);
        }
        if (rssAtMeasure < 0 && window->property("passedMeasuredItems").toBool())
            rssAtMeasure = bench::peakRssKib();
        if (scroll.atBottom() && scroll.lastRowInView() == itemCount - 1)
            QCoreApplication::quit();
    });
    const int status = QGuiApplication::exec();
    if (frames.frameTimes().empty() || rssAtMeasure < 0) {
        std::fprintf(stderr, "bench_cardscroll: the scroll ended with %zu frames recorded%s\n",
            frames.frameTimes().size(), rssAtMeasure < 0 ? " and no memory read" : "");
        return status ? status : 1;
    }
    std::printf("frames %zu p50 %.2f p95 %.2f max %.2f ticks_missed %d frames_without_step %d rss_mib %.1f\n",
        frames.frameTimes().size(), frames.percentile(0.5), frames.percentile(0.95), frames.longest(),
        scroll.ticksMissed(), scroll.framesWithoutStep(), double(rssAtMeasure) / 1024.0);
    return status;
}
