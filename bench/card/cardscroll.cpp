// One run of the card-scrolling benchmark: a list of 1,000 items (or as many as the second argument says)
// scrolled from top to bottom at a steady speed, either movie cards whose pictures come from a loopback CDN
// ("cards") or plain rectangles of the same size ("anchor"). Prints the frame intervals' p50, p95 and max and the
// peak RSS once half the items have gone by, as one line for cardscroll.py.
#include "bench/common/framerecorder.h"
#include "bench/common/picturedservices.h"
#include "bench/common/processmemory.h"
#include "tests/app/support/movierecords.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>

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
    readonly property bool reachedBottom: atBottom && lastRowInView === itemCount - 1

    list: items
    scrolling: true

    ListView {
        id: items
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
    const QStringList arguments = application.arguments();
    const QString variant = arguments.value(1);
    const int itemCount = arguments.size() > 2 ? arguments.at(2).toInt() : defaultItemCount;
    if ((variant != u"cards" && variant != u"anchor") || itemCount < 2) {
        std::fprintf(stderr, "usage: bench_cardscroll cards|anchor [items, at least 2]\n");
        return 2;
    }
    const bool cards = variant == u"cards";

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

    bench::FrameRecorder frames(*window);
    frames.start();
    qint64 rssAtMeasure = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (rssAtMeasure < 0 && window->property("passedMeasuredItems").toBool())
            rssAtMeasure = bench::peakRssKib();
        if (window->property("reachedBottom").toBool())
            QCoreApplication::quit();
    });
    const int status = QGuiApplication::exec();
    if (frames.intervals().empty() || rssAtMeasure < 0) {
        std::fprintf(stderr, "bench_cardscroll: the scroll ended with %zu frames recorded%s\n",
            frames.intervals().size(), rssAtMeasure < 0 ? " and no memory read" : "");
        return status ? status : 1;
    }
    std::printf("frames %zu p50 %.2f p95 %.2f max %.2f rss_mib %.1f\n", frames.intervals().size(),
        frames.percentile(0.5), frames.percentile(0.95), frames.longest(), double(rssAtMeasure) / 1024.0);
    return status;
}
