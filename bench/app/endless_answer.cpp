// Peak memory of one endless answer: `bench_endless_answer <endpoint> <base address> <CA file>` asks the server at
// the base address (endless-answer-server.mjs) once for a small answer, to bring up TLS and the network thread, then
// makes one request of the given kind (catalogue, probe, picture, token, profile) exactly as the program does, whose
// answer is a chunked body far beyond that request's cap. It prints the endpoint, the cap and the growth of the
// process's peak resident size in MiB, and how the request ended.

#include "app/pictures/picturefetch.h"
#include "app/pictures/pictureloader.h"
#include "app/shell/onlineprobe.h"
#include "app/signin/signinrequests.h"
#include "bench/common/processmemory.h"
#include "platform/console.h"
#include "platform/extraroots.h"
#include "platform/qttimersource.h"
#include "platform/settings.h"
#include "service/httplink.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace tessarine;

namespace {

class LineConsole final : public Console {
public:
    void writeLine(const QString &line) override { lines.append(line); }
    QStringList lines;
};

constexpr qint64 MiB = qint64(1024) * 1024;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: bench_endless_answer catalogue|probe|picture|token|profile BASE CA_FILE\n");
        return 2;
    }
    const QString &endpoint = arguments.at(1);
    const QUrl base(arguments.at(2));
    QFile ca(arguments.at(3));
    if (!ca.open(QIODevice::ReadOnly))
        return 2;
    trustExtraRoots(QSslCertificate::fromData(ca.readAll(), QSsl::Pem));

    QNetworkAccessManager network;
    admitExtraRoots(network);
    QNetworkReply *warmUp = network.get(QNetworkRequest(base.resolved(QUrl(QStringLiteral("small/")))));
    QObject::connect(warmUp, &QNetworkReply::finished, &application, &QCoreApplication::quit);
    QCoreApplication::exec();
    delete warmUp;
    const qint64 before = bench::peakRssKib();

    QString outcome;
    qint64 cap = 0;
    const auto finish = [&](const QString &how) {
        outcome = how;
        QCoreApplication::quit();
    };
    LineConsole console;
    QtTimerSource timers;
    QTemporaryDir cacheFolder;
    Settings settings;
    settings.tokenBase = base;
    settings.googleApiBase = base;
    std::unique_ptr<QObject> keep;
    if (endpoint == u"catalogue") {
        auto *link = new HttpLink(network, base);
        keep.reset(link);
        cap = LinkLimits {}.maxAnswerBytes;
        link->send(QStringLiteral("query Q {\n  __typename\n}"), {}, link, [&](const LinkResult &result) {
            const auto *failure = std::get_if<TransportFailure>(&result);
            finish(failure ? failure->text().left(80) : QStringLiteral("an answer"));
        });
    } else if (endpoint == u"probe") {
        auto *probe = new OnlineProbe(base, console, timers);
        keep.reset(probe);
        cap = OnlineProbe::maxAnswerBytes;
        // The probe only writes its console line.
        auto *poll = new QTimer(probe);
        QObject::connect(poll, &QTimer::timeout, &application, [&] {
            if (!console.lines.isEmpty())
                finish(console.lines.join(u' '));
        });
        poll->start(10);
        probe->online_test_url();
    } else if (endpoint == u"picture") {
        auto *loader = new PictureLoader(network, base, cacheFolder.path());
        keep.reset(loader);
        cap = PictureFetch::maxPictureBytes;
        PictureFetch *fetch = loader->fetch(base.resolved(QUrl(QStringLiteral("big/"))), DecodeTarget {});
        QObject::connect(fetch, &PictureFetch::done, &application, [&, fetch] {
            finish(fetch->phase() == PictureFetch::Phase::Failed ? QStringLiteral("failed") : QStringLiteral("ready"));
        });
    } else if (endpoint == u"token" || endpoint == u"profile") {
        auto *context = new QObject;
        keep.reset(context);
        cap = SignInRequests::maxAnswerBytes;
        static SignInRequests requests(network, console, settings);
        if (endpoint == u"token") {
            requests.createuuid(context, [&](const Result<QString> &answer) {
                finish(answer.ok() ? QStringLiteral("an answer") : QStringLiteral("error"));
            });
        } else {
            requests.googledata(QStringLiteral("tok"), context, [&](const QVariantMap &profile) {
                finish(profile.isEmpty() ? QStringLiteral("an empty profile") : QStringLiteral("a profile"));
            });
        }
    } else {
        return 2;
    }
    QCoreApplication::exec();
    const qint64 after = bench::peakRssKib();
    // The reader holds at most the cap; decoding and copies may take a few times that, never the answer's size.
    const double growthMiB = double(after - before) / 1024.0;
    const bool met = growthMiB <= 4.0 * double(cap) / double(MiB);
    std::printf("%-9s cap %3lld MiB  peak RSS +%7.1f MiB  %s  goal <= 4x the cap: %s\n", qPrintable(endpoint),
        cap / MiB, growthMiB, qPrintable(outcome), met ? "met" : "NOT met");
    return 0;
}
