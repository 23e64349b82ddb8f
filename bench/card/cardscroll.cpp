// One run of the card-scrolling benchmark: a list of 1,000 items scrolled from top to bottom at a steady
// speed, either movie cards whose pictures come from a loopback CDN ("cards") or plain rectangles of the
// same size ("anchor"). Prints the frame intervals' p50, p95 and max and the peak RSS once 500 items have
// gone by, as one line for cardscroll.py.
#include "app/common/appservices.h"
#include "app/common/pictureloader.h"
#include "platform/settings.h"
#include "service/httplink.h"
#include "tests/support/loopbackpicturecdn.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;

namespace {

constexpr int itemCount = 1000;
constexpr QSize pictureSize(640, 360);

// The list, its delegate chosen by `cards`, and a steady scroll driven frame by frame.
const char *scene = R"(
import QtQuick
import QtQuick.Controls.Material
import Tessarine

Window {
    id: window
    width: 480
    height: 800
    visible: true
    color: "black"
    Material.theme: Material.Dark

    property bool cards
    property real pixelsPerSecond: 5000
    readonly property real cardHeight: 20 + 480 * 360 / 640 + 5 + 20
    property bool passedMeasuredItems: false
    property bool reachedBottom: false

    ListView {
        id: list
        anchors.fill: parent
        model: 1000
        delegate: window.cards ? cardDelegate : anchorDelegate
        onContentYChanged: {
            if (!window.passedMeasuredItems && indexAt(0, contentY) >= 500)
                window.passedMeasuredItems = true;
        }
    }

    Component {
        id: cardDelegate
        MovieDetailsWidget {
            required property int index
            width: ListView.view.width
            movieRecord: ({ "movie_name": "Movie " + index, "size_mb": "700", "img_data": ["p" + index] })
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

    FrameAnimation {
        running: true
        onTriggered: {
            const bottom = list.contentHeight - list.height + list.originY;
            list.contentY = Math.min(list.contentY + window.pixelsPerSecond * frameTime, bottom);
            if (list.contentY >= bottom && list.indexAt(0, list.contentY + list.height - 1) === 999)
                window.reachedBottom = true;
        }
    }
}
)";

qint64 peakRssKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(share * double(values.size()))));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const bool cards = application.arguments().value(1) == u"cards";

    trustExtraRoots({ testing::testCertificates().trusted.authority });
    testing::LoopbackPictureCdn cdn;
    for (int index = 0; index < itemCount; ++index)
        cdn.setPictureSize(QStringLiteral("p%1").arg(index), pictureSize.width(), pictureSize.height());
    QTemporaryDir cacheFolder;
    QNetworkAccessManager network;
    HttpLink link(network, cdn.server().baseUrl());
    PictureLoader pictures(network, cdn.base(), cacheFolder.path());
    testing::RecordingConsole console;
    testing::ManualTimerSource timers;
    AppServices::Parts parts;
    parts.settings.cdnBase = cdn.base();
    parts.console = &console;
    parts.timers = &timers;
    parts.httpLink = &link;
    parts.pictures = &pictures;
    parts.assetsRoot = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    AppServices services(parts);

    QQmlApplicationEngine engine;
    AppServices::provide(engine, services);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({ { QStringLiteral("cards"), cards } });
    engine.loadData(scene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());

    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    qint64 rssAtMeasure = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals.push_back(double(now - last) / 1e6);
        last = now;
        if (rssAtMeasure < 0 && window->property("passedMeasuredItems").toBool())
            rssAtMeasure = peakRssKib();
        if (window->property("reachedBottom").toBool())
            QCoreApplication::quit();
    });
    const int status = QGuiApplication::exec();
    if (intervals.empty() || rssAtMeasure < 0)
        return status ? status : 1;
    std::printf("frames %zu p50 %.2f p95 %.2f max %.2f rss_mib %.1f\n", intervals.size(), percentile(intervals, 0.5),
        percentile(intervals, 0.95), *std::max_element(intervals.begin(), intervals.end()),
        double(rssAtMeasure) / 1024.0);
    return status;
}
