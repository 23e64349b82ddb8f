#include "app/common/appservices.h"
#include "app/pictures/networkpicture.h"
#include "app/pictures/picturefetch.h"
#include "app/pictures/pictureloader.h"
#include "platform/addresses.h"
#include "platform/extraroots.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/loopbackpicturecdn.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

using namespace tessarine;
using testing::HttpsTestServer;
using testing::LoopbackPictureCdn;

Q_DECLARE_METATYPE(tessarine::DecodeTarget)

namespace {

// One run of the program's picture side: its own access manager and loader over a cache folder.
struct Run {
    QNetworkAccessManager network;
    PictureLoader loader;
    Run(const QUrl &base, const QString &folder)
        : loader(network, base, folder)
    {
        admitExtraRoots(network);
    }
};

// The picture at its natural size.
const DecodeTarget whole {};

QUrl address(const LoopbackPictureCdn &cdn, const QString &id)
{
    return addressWithSegment(cdn.base(), id);
}

// A picture element as a view makes it: in an engine with the program's services, its pictures from `cdn` through
// the disk cache in `cacheFolder`.
struct PictureInAnEngine {
    QNetworkAccessManager network;
    testing::TestAppServices fakes;
    QQmlEngine engine;
    AppServices services;
    NetworkPicture picture;

    PictureInAnEngine(const LoopbackPictureCdn &cdn, const QString &cacheFolder)
        : fakes({ .cdnBase = cdn.base() }, network, cacheFolder)
        , services(fakes.parts())
    {
        AppServices::provide(engine, services);
        QQmlEngine::setContextForObject(&picture, engine.rootContext());
    }

    // Its component completes with `source` set, as in a view.
    void show(const QUrl &source)
    {
        picture.setSource(source);
        static_cast<QQmlParserStatus &>(picture).componentComplete();
    }
};

// How a fetch ended, kept as it ends: the fetch itself is deleted soon after.
struct Ending {
    std::optional<PictureFetch::Phase> phase;
    QSize imageSize;
    qint64 bytesReceived = 0;
    qint64 bytesTotal = 0;
};

std::shared_ptr<Ending> watch(PictureFetch *fetch)
{
    auto ending = std::make_shared<Ending>();
    QObject::connect(fetch, &PictureFetch::done, fetch, [fetch, ending] {
        *ending = { fetch->phase(), fetch->image(whole).size(), fetch->bytesReceived(), fetch->bytesTotal() };
    });
    return ending;
}

PictureFetch::Phase phaseOf(const std::shared_ptr<Ending> &ending)
{
    // Only a ceiling: a fetch that reads its cap of 32 MiB over TLS under the sanitizers took 14 s on a busy machine.
    if (!QTest::qWaitFor([&] { return ending->phase.has_value(); }, 60000))
        qFatal("a picture fetch never ended");
    return *ending->phase;
}

PictureFetch::Phase finished(PictureFetch *fetch)
{
    return phaseOf(watch(fetch));
}

// Waits until no fetch of `loader` is travelling: the revalidations it started in the background have ended.
void settle(const PictureLoader &loader)
{
    const auto travelling = [&loader] {
        const auto fetches = loader.findChildren<PictureFetch *>();
        return std::any_of(fetches.begin(), fetches.end(),
            [](const PictureFetch *fetch) { return fetch->phase() == PictureFetch::Phase::Loading; });
    };
    if (!QTest::qWaitFor([&] { return !travelling(); }, 60000))
        qFatal("a picture fetch never ended");
}

// A picture that a first run fetched into the cache in `cacheFolder`, then changed at the CDN (to 80×60), whose next
// answer the CDN holds until released. False when the first run did not get the picture.
bool cacheThenChangeAndHold(LoopbackPictureCdn &cdn, const QString &cacheFolder)
{
    cdn.setCacheControl({});
    bool cached = false;
    {
        Run first(cdn.base(), cacheFolder);
        cached = finished(first.loader.fetch(address(cdn, "a1"), whole)) == PictureFetch::Phase::Ready;
    }
    cdn.setPictureSize("a1", 80, 60);
    cdn.stall("a1");
    return cached;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    for (QDirIterator stored(folder, QDir::Files, QDirIterator::Subdirectories); stored.hasNext();)
        files.append(stored.next());
    return files;
}

} // namespace

class PictureLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { trustExtraRoots({ testing::testCertificates().trusted.authority }); }

    // However the CDN marks its pictures, the card, the overlay and the full-screen view of one run, and the card and
    // the overlay after a restart, show the picture with one download; a stale copy whose server gave a validator is
    // confirmed once in the next run with a conditional request, and a picture the server forbids keeping (no-store)
    // is asked for by every view.
    void aPictureIsDownloadedOnceAcrossViewsAndRuns_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<bool>("validators");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<int>("revalidations");
        QTest::newRow("max-age") << QByteArray("public, max-age=3600") << true << 1 << 0;
        QTest::newRow("no freshness headers, an ETag") << QByteArray() << true << 1 << 1;
        QTest::newRow("no freshness headers, no validator") << QByteArray() << false << 1 << 0;
        QTest::newRow("no-store") << QByteArray("no-store") << true << 5 << 0;
    }

    void aPictureIsDownloadedOnceAcrossViewsAndRuns()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(bool, validators);
        QFETCH(int, downloads);
        QFETCH(int, revalidations);
        LoopbackPictureCdn cdn;
        cdn.setCacheControl(cacheControl);
        cdn.setValidators(validators);
        QTemporaryDir cacheFolder;
        {
            Run first(cdn.base(), cacheFolder.path());
            QSignalSpy refreshed(&first.loader, &PictureLoader::refreshed);
            // Two views asking while it travels share one fetch.
            PictureFetch *card = first.loader.fetch(address(cdn, "a1"), whole);
            QCOMPARE(first.loader.fetch(address(cdn, "a1"), whole), card);
            const auto cardEnding = watch(card);
            QCOMPARE(phaseOf(cardEnding), PictureFetch::Phase::Ready);
            QCOMPARE(cardEnding->imageSize, QSize(40, 30));
            // The overlay's carousel, then the full-screen view.
            for (int view = 0; view < 2; ++view)
                QCOMPARE(finished(first.loader.fetch(address(cdn, "a1"), whole)), PictureFetch::Phase::Ready);
            settle(first.loader);
            QCOMPARE(refreshed.size(), 0);
        }
        Run next(cdn.base(), cacheFolder.path());
        QSignalSpy refreshed(&next.loader, &PictureLoader::refreshed);
        for (int view = 0; view < 2; ++view)
            QCOMPARE(finished(next.loader.fetch(address(cdn, "a1"), whole)), PictureFetch::Phase::Ready);
        settle(next.loader);
        // An unchanged picture is not shown again.
        QCOMPARE(refreshed.size(), 0);

        int conditional = 0;
        for (const auto &request : cdn.server().requests())
            conditional += request.headerValues("If-None-Match").isEmpty() ? 0 : 1;
        QCOMPARE(cdn.requestsFor("a1") - conditional, downloads);
        QCOMPARE(conditional, revalidations);
    }

    // The cached copy is shown without waiting for the server; the revalidation's newer picture follows.
    void aChangedPictureReplacesTheCachedOneAfterItIsShown()
    {
        LoopbackPictureCdn cdn;
        QTemporaryDir cacheFolder;
        QVERIFY(cacheThenChangeAndHold(cdn, cacheFolder.path()));
        {
            Run next(cdn.base(), cacheFolder.path());
            QSignalSpy refreshed(&next.loader, &PictureLoader::refreshed);
            const auto shown = watch(next.loader.fetch(address(cdn, "a1"), whole));
            QCOMPARE(phaseOf(shown), PictureFetch::Phase::Ready);
            QCOMPARE(shown->imageSize, QSize(40, 30));
            QTRY_COMPARE(cdn.requestsFor("a1"), 2);
            QCOMPARE(refreshed.size(), 0);
            cdn.releaseStalled();
            QVERIFY(refreshed.wait(60000));
            QCOMPARE(refreshed.at(0).at(0).toUrl(), address(cdn, "a1"));
        }
        // The newer picture is the one kept.
        Run last(cdn.base(), cacheFolder.path());
        const auto kept = watch(last.loader.fetch(address(cdn, "a1"), whole));
        QCOMPARE(phaseOf(kept), PictureFetch::Phase::Ready);
        QCOMPARE(kept->imageSize, QSize(80, 60));
    }

    // On screen: the cached copy shows first, then gives way to the server's newer picture.
    void aPictureOnScreenTakesTheNewerPicture()
    {
        LoopbackPictureCdn cdn;
        QTemporaryDir cacheFolder;
        QVERIFY(cacheThenChangeAndHold(cdn, cacheFolder.path()));
        PictureInAnEngine next(cdn, cacheFolder.path());
        NetworkPicture &picture = next.picture;
        next.show(address(cdn, "a1"));
        QTRY_COMPARE(picture.status(), NetworkPicture::Ready);
        QCOMPARE(picture.naturalSize(), QSizeF(40, 30));
        QSignalSpy changed(&picture, &NetworkPicture::statusChanged);
        QTRY_COMPARE(cdn.requestsFor("a1"), 2);
        cdn.releaseStalled();
        QTRY_COMPARE(picture.naturalSize(), QSizeF(80, 60));
        QCOMPARE(picture.status(), NetworkPicture::Ready);
        QCOMPARE(changed.size(), 1);
    }

    // Each place gets the pixels it shows and no more, whatever the picture's own size; a PNG of 20000 x 20000, whose
    // whole decode would take 1.5 GiB, decodes row by row straight to the full-screen size.
    void aPictureIsDecodedForWhereItIsShown_data()
    {
        const DecodeTarget card { .box = { 480, DecodeTarget::unbounded } };
        const DecodeTarget page { .box = { 384, 270 } };
        const DecodeTarget fullScreen { .box = { 1920, 1080 } };
        const DecodeTarget circle { .box = { 36, 36 }, .mode = Qt::KeepAspectRatioByExpanding };
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<DecodeTarget>("target");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("a large poster on a card") << QSize(4000, 4000) << card << QSize(480, 480);
        QTest::newRow("a wide picture on a carousel page") << QSize(1280, 720) << page << QSize(384, 216);
        QTest::newRow("smaller than its place") << QSize(400, 300) << fullScreen << QSize(400, 300);
        QTest::newRow("covering a circle") << QSize(80, 40) << circle << QSize(72, 36);
        QTest::newRow("20000 x 20000 full screen") << QSize(20000, 20000) << fullScreen << QSize(1080, 1080);
    }

    void aPictureIsDecodedForWhereItIsShown()
    {
        QFETCH(QSize, natural);
        QFETCH(DecodeTarget, target);
        QFETCH(QSize, decoded);
        LoopbackPictureCdn cdn;
        cdn.setPictureSize("p", natural.width(), natural.height());
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        PictureFetch *fetch = run.loader.fetch(address(cdn, "p"), target);
        QImage image;
        QSize naturalSize;
        connect(fetch, &PictureFetch::done, this, [&, fetch] {
            image = fetch->image(target);
            naturalSize = fetch->naturalSize();
        });
        QCOMPARE(finished(fetch), PictureFetch::Phase::Ready);
        QCOMPARE(image.size(), decoded);
        QCOMPARE(naturalSize, natural);
        QCOMPARE(image.pixelColor(decoded.width() / 2, decoded.height() / 2), QColor(Qt::darkCyan));
    }

    // The card and a carousel page asking while the picture travels share its one download; the full-screen view
    // asking later decodes the disk cache's copy again, larger, and that copy is the bytes the CDN sent.
    void everySizeComesFromOneDownloadKeptAsItCame()
    {
        LoopbackPictureCdn cdn;
        cdn.setPictureSize("p", 4000, 4000);
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        const DecodeTarget card { .box = { 480, DecodeTarget::unbounded } };
        const DecodeTarget page { .box = { 384, 270 } };
        PictureFetch *fetch = run.loader.fetch(address(cdn, "p"), card);
        QCOMPARE(run.loader.fetch(address(cdn, "p"), page), fetch);
        QList<QSize> sizes;
        connect(fetch, &PictureFetch::done, this, [&, fetch] {
            sizes = { fetch->image(card).size(), fetch->image(page).size() };
        });
        QCOMPARE(finished(fetch), PictureFetch::Phase::Ready);
        QCOMPARE(sizes, QList<QSize>({ { 480, 480 }, { 270, 270 } }));

        const DecodeTarget fullScreenAtScaleTwo { .box = { 960, 1600 } };
        PictureFetch *later = run.loader.fetch(address(cdn, "p"), fullScreenAtScaleTwo);
        QSize laterSize;
        connect(
            later, &PictureFetch::done, this, [&, later] { laterSize = later->image(fullScreenAtScaleTwo).size(); });
        QCOMPARE(finished(later), PictureFetch::Phase::Ready);
        QCOMPARE(laterSize, QSize(960, 960));
        QCOMPARE(cdn.requestsFor("p"), 1);

        QNetworkDiskCache disk;
        disk.setCacheDirectory(cacheFolder.path());
        const std::unique_ptr<QIODevice> stored(disk.data(address(cdn, "p")));
        QVERIFY(stored);
        QCOMPARE(stored->readAll(), LoopbackPictureCdn::png({ 4000, 4000 }));
    }

    // The element holds the picture for its space times the screen's scale factor, lays out at the natural size
    // scaled down to that space, and decodes again (from the disk cache) only for a larger space.
    void anElementDecodesForItsSpaceAndAgainOnlyWhenItGrows()
    {
        LoopbackPictureCdn cdn;
        cdn.setPictureSize("p", 4000, 2000);
        QTemporaryDir cacheFolder;
        PictureInAnEngine element(cdn, cacheFolder.path());
        NetworkPicture &picture = element.picture;
        const QSizeF card(240, qInf());
        picture.setSpace(card);
        element.show(address(cdn, "p"));
        QTRY_COMPARE(picture.status(), NetworkPicture::Ready);
        const qreal ratio = qGuiApp->devicePixelRatio();
        QCOMPARE(picture.decodedSize(), (QSizeF(240, 120) * ratio).toSize());
        QCOMPARE(picture.naturalSize(), QSizeF(4000, 2000));
        QCOMPARE(picture.fittedSize(card), QSizeF(240, 120));

        QSignalSpy decoded(&picture, &NetworkPicture::decodedSizeChanged);
        picture.setSpace({ 1280, 800 });
        QTRY_COMPARE(picture.decodedSize(), (QSizeF(1280, 640) * ratio).toSize());
        picture.setSpace(card);
        QTest::qWait(50);
        QCOMPARE(picture.decodedSize(), (QSizeF(1280, 640) * ratio).toSize());
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(picture.status(), NetworkPicture::Ready);
        QCOMPARE(cdn.requestsFor("p"), 1);
    }

    // The ICNS reader tells a picture's size only by decoding it.
    void aPictureWhoseSizeIsKnownOnlyOnceDecodedIsScaled()
    {
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        QByteArray icns;
        QBuffer buffer(&icns);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(icon.save(&buffer, "ICNS"));
        LoopbackPictureCdn cdn;
        cdn.setBody("p", "image/icns", icns);
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        const DecodeTarget small { .box = { 32, 32 } };
        PictureFetch *fetch = run.loader.fetch(address(cdn, "p"), small);
        QImage image;
        QSize natural;
        connect(fetch, &PictureFetch::done, this, [&, fetch] {
            image = fetch->image(small);
            natural = fetch->naturalSize();
        });
        QCOMPARE(finished(fetch), PictureFetch::Phase::Ready);
        QCOMPARE(natural, QSize(64, 64));
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(image.pixelColor(16, 16), QColor(Qt::darkCyan));
    }

    // Qt decodes WebP only whole; it is decoded here straight to the size it is shown at, so a WebP beyond the
    // reader's allocation limit (6000 x 6000, 137 MiB whole) shows. TIFF, which Qt also decodes only whole, stays
    // within that limit: beyond it, a failed picture, not a crash or a gigabyte.
    void aPictureBeyondTheWholeDecodeLimit_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("shows");
        QTest::newRow("WebP") << QByteArray("WEBP") << true;
        QTest::newRow("TIFF") << QByteArray("TIFF") << false;
    }

    void aPictureBeyondTheWholeDecodeLimit()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, shows);
        QByteArray bytes;
        {
            QImage huge(6000, 6000, QImage::Format_RGB32);
            huge.fill(Qt::darkCyan);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            writer.setCompression(1); // LZW for TIFF, which is otherwise stored raw, over the answer cap
            QVERIFY(writer.write(huge));
        }
        LoopbackPictureCdn cdn;
        cdn.setBody("p", "image/" + format.toLower(), bytes);
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        const DecodeTarget page { .box = { 384, 270 } };
        PictureFetch *fetch = run.loader.fetch(address(cdn, "p"), page);
        QImage image;
        connect(fetch, &PictureFetch::done, this, [&, fetch] { image = fetch->image(page); });
        QCOMPARE(finished(fetch), shows ? PictureFetch::Phase::Ready : PictureFetch::Phase::Failed);
        if (shows) {
            QCOMPARE(image.size(), QSize(270, 270));
            QCOMPARE(image.pixelColor(135, 135), QColor(Qt::darkCyan));
        }
    }

    // A cached answer that is no picture (the CDN once sent bytes of another kind) is replaced from the server.
    void aCachedCopyThatDoesNotDecodeIsDownloadedAgain()
    {
        LoopbackPictureCdn cdn;
        cdn.setBody("a1", "image/png", "not a picture");
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        QCOMPARE(finished(run.loader.fetch(address(cdn, "a1"), whole)), PictureFetch::Phase::Failed);
        cdn.setBody("a1", "image/png", LoopbackPictureCdn::png({ 40, 30 }));
        const auto again = watch(run.loader.fetch(address(cdn, "a1"), whole));
        QCOMPARE(phaseOf(again), PictureFetch::Phase::Ready);
        QCOMPARE(again->imageSize, QSize(40, 30));
        QCOMPARE(cdn.requestsFor("a1"), 2);
        QCOMPARE(finished(run.loader.fetch(address(cdn, "a1"), whole)), PictureFetch::Phase::Ready);
        QCOMPARE(cdn.requestsFor("a1"), 2);
    }

    // Formats beyond Qt's own readers; an animation shows its first frame, still, like every other picture.
    void picturesOfEveryCommonFormatDecode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("WebP") << "still.webp" << QByteArray("image/webp") << QColor("#2e7d32");
        QTest::newRow("animated WebP") << "animated.webp" << QByteArray("image/webp") << QColor(Qt::red);
        QTest::newRow("animated GIF") << "animated.gif" << QByteArray("image/gif") << QColor(Qt::red);
    }

    void picturesOfEveryCommonFormatDecode()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contentType);
        QFETCH(QColor, colour);
        QFile fixture(QStringLiteral(TESSARINE_PICTURE_FIXTURES) + file);
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        LoopbackPictureCdn cdn;
        cdn.setBody("p", contentType, fixture.readAll());
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        PictureFetch *fetch = run.loader.fetch(address(cdn, "p"), whole);
        QImage image;
        connect(fetch, &PictureFetch::done, this, [fetch, &image] { image = fetch->image(whole); });
        QCOMPARE(finished(fetch), PictureFetch::Phase::Ready);
        QCOMPARE(image.size(), QSize(48, 32));
        QCOMPARE(image.pixelColor(24, 16).rgb(), colour.rgb());
    }

    void aFailingPictureLeavesTheOthersAlone()
    {
        LoopbackPictureCdn cdn;
        cdn.fail("gone");
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        const auto before = watch(run.loader.fetch(address(cdn, "a1"), whole));
        const auto gone = watch(run.loader.fetch(address(cdn, "gone"), whole));
        const auto after = watch(run.loader.fetch(address(cdn, "b2"), whole));
        QCOMPARE(phaseOf(gone), PictureFetch::Phase::Failed);
        QCOMPARE(phaseOf(before), PictureFetch::Phase::Ready);
        QCOMPARE(phaseOf(after), PictureFetch::Phase::Ready);
        // A failure is not cached as a picture: asking again asks the CDN again.
        QCOMPARE(finished(run.loader.fetch(address(cdn, "gone"), whole)), PictureFetch::Phase::Failed);
        QCOMPARE(cdn.targets().count("/cdn/gone/"), 2);
    }

    void bytesThatAreNoPictureFail()
    {
        HttpsTestServer server;
        server.answerAlways({ .status = 200, .headers = { { "Content-Type", "image/png" } }, .body = "not a png" });
        QTemporaryDir cacheFolder;
        Run run(server.baseUrl(), cacheFolder.path());
        QCOMPARE(finished(run.loader.fetch(server.baseUrl().resolved(QUrl("x/")), whole)), PictureFetch::Phase::Failed);
    }

    void answersOverTheCapFailWithoutWaitingForTheirEnd_data()
    {
        QTest::addColumn<HttpsTestServer::Reply>("reply");
        QTest::newRow("announced") << HttpsTestServer::Reply::announcingThenSilent(qint64(1) << 30);
        QTest::newRow("chunked") << HttpsTestServer::Reply::chunkedThenSilent(PictureFetch::maxPictureBytes + 1);
    }

    void answersOverTheCapFailWithoutWaitingForTheirEnd()
    {
        QFETCH(HttpsTestServer::Reply, reply);
        HttpsTestServer server;
        server.answerAlways(reply);
        QTemporaryDir cacheFolder;
        Run run(server.baseUrl(), cacheFolder.path());
        const auto ending = watch(run.loader.fetch(server.baseUrl().resolved(QUrl("big/")), whole));
        QCOMPARE(phaseOf(ending), PictureFetch::Phase::Failed);
        QVERIFY(ending->bytesReceived <= PictureFetch::maxPictureBytes);
        QVERIFY(filesUnder(cacheFolder.path()).filter(QStringLiteral("big")).isEmpty());
    }

    // A failed picture is an everyday event: its diagnostic is a debug line, written only when asked for.
    void picturesWriteDebugLinesOnlyWhenAskedTo()
    {
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
                  if (QLatin1String(context.category).startsWith(QLatin1String("tessarine.")))
                      logged.append(message);
              });
        LoopbackPictureCdn cdn;
        cdn.fail(QStringLiteral("gone"));
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        QCOMPARE(finished(run.loader.fetch(address(cdn, "gone"), whole)), PictureFetch::Phase::Failed);
        const QStringList unasked = logged;
        QLoggingCategory::setFilterRules(QStringLiteral("tessarine.*.debug=true"));
        QCOMPARE(finished(run.loader.fetch(address(cdn, "gone"), whole)), PictureFetch::Phase::Failed);
        QLoggingCategory::setFilterRules({});
        qInstallMessageHandler(previous);
        QCOMPARE(unasked, QStringList());
        QCOMPARE(logged.size(), 1);
    }

    void progressCarriesTheStatedTotal()
    {
        LoopbackPictureCdn cdn;
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        const auto ending = watch(run.loader.fetch(address(cdn, "a1"), whole));
        QCOMPARE(phaseOf(ending), PictureFetch::Phase::Ready);
        QCOMPARE(ending->bytesTotal, LoopbackPictureCdn::png({ 40, 30 }).size());
        QCOMPARE(ending->bytesReceived, ending->bytesTotal);
    }

    // The shared access manager also carries the catalogue and the sign-in traffic, whose answers hold
    // tokens: only pictures may reach the disk.
    void onlyPicturesAreCached()
    {
        LoopbackPictureCdn cdn;
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        const QUrl elsewhere = cdn.server().baseUrl().resolved(QUrl("token/fetchtoken?uuid=1"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::unique_ptr<QNetworkReply> reply(run.network.get(QNetworkRequest(elsewhere)));
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            QVERIFY(done.wait(10000));
            QCOMPARE(reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool(), false);
        }
        QCOMPARE(cdn.server().requests().size(), 2);
        QCOMPARE(filesUnder(cacheFolder.path()), QStringList());
    }

    // A picture fetched for the network only (the greeting's avatar, the user's own picture) is asked for
    // every time, even where a cached copy of its address exists, and leaves nothing on disk.
    void aNetworkOnlyPictureIsNeitherServedFromNorKeptInTheCache()
    {
        constexpr auto networkOnly = PictureLoader::Storage::NetworkOnly;
        LoopbackPictureCdn cdn;
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        for (int view = 0; view < 2; ++view)
            QCOMPARE(
                finished(run.loader.fetch(address(cdn, "avatar"), whole, networkOnly)), PictureFetch::Phase::Ready);
        QCOMPARE(cdn.requestsFor("avatar"), 2);
        QCOMPARE(filesUnder(cacheFolder.path()), QStringList());

        PictureFetch *cached = run.loader.fetch(address(cdn, "a1"), whole);
        PictureFetch *uncached = run.loader.fetch(address(cdn, "a1"), whole, networkOnly);
        QVERIFY(cached != uncached);
        const auto cachedEnding = watch(cached);
        const auto uncachedEnding = watch(uncached);
        QCOMPARE(phaseOf(cachedEnding), PictureFetch::Phase::Ready);
        QCOMPARE(phaseOf(uncachedEnding), PictureFetch::Phase::Ready);
        QCOMPARE(finished(run.loader.fetch(address(cdn, "a1"), whole, networkOnly)), PictureFetch::Phase::Ready);
        QCOMPARE(cdn.requestsFor("a1"), 3);
    }

    // The request line must carry the id as one segment below the base, however it is spelled.
    void idsTravelAsOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("ordinary") << "abc" << QByteArray("/cdn/abc/");
        QTest::newRow("marks") << "a1-b2_c3" << QByteArray("/cdn/a1-b2_c3/");
        QTest::newRow("climbing") << "../x" << QByteArray("/cdn/..%2Fx/");
        QTest::newRow("slash") << "a/b" << QByteArray("/cdn/a%2Fb/");
        QTest::newRow("question mark") << "a?b" << QByteArray("/cdn/a%3Fb/");
        QTest::newRow("hash") << "a#b" << QByteArray("/cdn/a%23b/");
        QTest::newRow("space") << "a b" << QByteArray("/cdn/a%20b/");
        QTest::newRow("non-ASCII") << "Ünï" << QByteArray("/cdn/%C3%9Cn%C3%AF/");
    }

    void idsTravelAsOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, target);
        LoopbackPictureCdn cdn;
        QTemporaryDir cacheFolder;
        Run run(cdn.base(), cacheFolder.path());
        QCOMPARE(finished(run.loader.fetch(address(cdn, id), whole)), PictureFetch::Phase::Ready);
        QCOMPARE(cdn.targets(), QList<QByteArray> { target });
    }

    void theIndicatorFillsOnlyWithAnHonestTotal_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("no total") << qint64(500) << qint64(-1) << qreal(-1);
        QTest::newRow("a quarter") << qint64(500) << qint64(2000) << qreal(0.25);
        QTest::newRow("all") << qint64(2000) << qint64(2000) << qreal(1);
        QTest::newRow("more than the total") << qint64(2100) << qint64(2000) << qreal(-1);
        QTest::newRow("nothing yet") << qint64(0) << qint64(2000) << qreal(0);
        QTest::newRow("an empty answer") << qint64(0) << qint64(0) << qreal(1);
    }

    void theIndicatorFillsOnlyWithAnHonestTotal()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(qreal, fraction);
        QCOMPARE(NetworkPicture::progressFraction(received, total), fraction);
    }
};

QTEST_MAIN(PictureLoaderTest)
#include "tst_pictureloader.moc"
