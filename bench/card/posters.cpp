// One run of the poster-memory benchmark: three movie cards, each with three pictures of one size from a loopback
// CDN, and the first card's details overlay open with its carousel. Once every picture on screen is ready and drawn,
// prints the resident memory and its peak, as one line for posters.py. The argument is the pictures' side in pixels.
#include "app/pictures/networkpicture.h"
#include "bench/common/picturedservices.h"
#include "bench/common/processmemory.h"
#include "tests/app/support/movierecords.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;

namespace {

constexpr int cardCount = 3;
constexpr int picturesPerCard = 3;
// Three cards, and the first card's three pages in the carousel.
constexpr int picturesOnScreen = cardCount + picturesPerCard;
// Frames drawn with every picture ready before the memory is read.
constexpr int settledFrames = 10;

const char *scene = R"(
import QtQuick
import Tessarine
import TessarineBench
import "qrc:/bench"

BenchWindow {
    Column {
        width: parent.width

        Repeater {
            id: cards

            model: 3
            MovieDetailsWidget {
                required property int index
                width: parent.width
                movieRecord: Records.movie({ "movie_name": "Movie " + index, "size_mb": "700",
                    "img_data": ["p" + (3 * index), "p" + (3 * index + 1), "p" + (3 * index + 2)] })
            }
        }
    }

    Component.onCompleted: Qt.callLater(() => cards.itemAt(0).showMovieDetailsOverlay())
}
)";

QList<NetworkPicture *> picturesUnder(QQuickItem *item)
{
    QList<NetworkPicture *> found;
    if (auto *picture = qobject_cast<NetworkPicture *>(item))
        found.append(picture);
    for (QQuickItem *child : item->childItems())
        found.append(picturesUnder(child));
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const int side = application.arguments().value(1).toInt();
    if (side <= 0) {
        std::fprintf(stderr, "usage: bench_posters <picture side in pixels>\n");
        return 2;
    }

    bench::PicturedServices services(cardCount * picturesPerCard, {}, { side, side });
    QQmlApplicationEngine engine;
    services.provide(engine);
    testing::MovieRecords records;
    qmlRegisterSingletonInstance("TessarineBench", 1, 0, "Records", &records);
    engine.loadData(scene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());

    int framesWithAllReady = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const QList<NetworkPicture *> pictures = picturesUnder(window->contentItem());
        // A picture that failed would leave the run waiting for ever, and one that is missing measures nothing.
        if (std::any_of(pictures.begin(), pictures.end(),
                [](const NetworkPicture *picture) { return picture->status() == NetworkPicture::Error; })) {
            std::fprintf(stderr, "bench_posters: a picture failed to load\n");
            QCoreApplication::exit(1);
            return;
        }
        const bool allReady = pictures.size() >= picturesOnScreen
            && std::all_of(pictures.begin(), pictures.end(),
                [](const NetworkPicture *picture) { return picture->status() == NetworkPicture::Ready; });
        framesWithAllReady = allReady ? framesWithAllReady + 1 : 0;
        if (framesWithAllReady == settledFrames) {
            std::printf("pictures %lld rss_mib %.1f peak_mib %.1f\n", static_cast<long long>(pictures.size()),
                double(bench::currentRssKib()) / 1024.0, double(bench::peakRssKib()) / 1024.0);
            QCoreApplication::quit();
        }
        window->update();
    });
    return QGuiApplication::exec();
}
