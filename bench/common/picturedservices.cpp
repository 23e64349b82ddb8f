/*
 * Joins a loopback picture CDN, a network manager and the test services into the one AppServices
 * that a benchmark's QML engine is given.
 */
#include "bench/common/picturedservices.h"

#include "platform/extraroots.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace tessarine::bench {

namespace {

AppServices::Parts withAssetsBesideTheProgram(AppServices::Parts parts)
{
    // The closing slash marks a folder: without it, resolving a relative URL would replace the
    // last folder's name.
    parts.assetsRoot = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    return parts;
}

} // namespace

// Relies on the members' declaration order: the CDN must exist before the fakes take its
// addresses, and the fakes before their parts are used.
PicturedServices::PicturedServices(int pictureCount, const QUrl &catalogueBase, QSize pictureSize)
    : m_fakes({ .catalogueBase = catalogueBase.isEmpty() ? m_cdn.server().baseUrl() : catalogueBase,
                  .cdnBase = m_cdn.base() },
        m_network)
    , m_services(withAssetsBesideTheProgram(m_fakes.parts()))
{
    // The loopback servers' certificates come from the test CA; no handshake has happened yet.
    trustExtraRoots({ testing::testCertificates().trusted.authority });
    for (int index = 0; index < pictureCount; ++index)
        m_cdn.setPictureSize(QStringLiteral("p%1").arg(index), pictureSize.width(), pictureSize.height());
}

void PicturedServices::provide(QQmlEngine &engine)
{
    AppServices::provide(engine, m_services);
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace tessarine::bench
