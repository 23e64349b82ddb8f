// Asks each address given after the extra root's PEM file for its status, trusting what the program trusts, and
// prints one line per address: "ok <status>" or "failed <error>". Run by the system roots test inside a mount
// namespace whose system certificate folder holds only a CA of the test's own.
#include "platform/extraroots.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: trustprobe EXTRA_ROOT_PEM URL...\n");
        return 2;
    }
    QFile extraRoot(arguments.at(1));
    if (!extraRoot.open(QIODevice::ReadOnly))
        return 2;
    tessarine::trustExtraRoots(QSslCertificate::fromData(extraRoot.readAll(), QSsl::Pem));
    QNetworkAccessManager network;
    tessarine::admitExtraRoots(network);
    int pending = int(arguments.size()) - 2;
    QStringList lines(pending);
    for (int i = 0; i < arguments.size() - 2; ++i) {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(arguments.at(i + 2))));
        QObject::connect(reply, &QNetworkReply::finished, &application, [&, reply, i] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            lines[i] = status.isValid() ? QStringLiteral("ok %1").arg(status.toInt())
                                        : QStringLiteral("failed ") + reply->errorString();
            reply->deleteLater();
            if (--pending == 0)
                application.quit();
        });
    }
    QCoreApplication::exec();
    std::printf("%s\n", qPrintable(lines.join(u'\n')));
    return 0;
}
