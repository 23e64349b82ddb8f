#include "bench/common/picturedservices.h"

#include "platform/settings.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace tessarine::bench {

namespace {

Settings picturesFrom(const QUrl &cdnBase)
{
    Settings settings;
    settings.cdnBase = cdnBase;
    return settings;
}

} // namespace

PicturedServices::PicturedServices(int pictureCount, const QUrl &catalogueBase)
    : m_link(m_network, catalogueBase.isEmpty() ? m_cdn.server().baseUrl() : catalogueBase)
    , m_pictures(m_network, m_cdn.base(), m_cacheFolder.path())
    , m_services(AppServices::Parts {
          .settings = picturesFrom(m_cdn.base()),
          .console = &m_console,
          .timers = &m_timers,
          .httpLink = &m_link,
          .network = &m_network,
          .pictures = &m_pictures,
          .assetsRoot = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/')),
      })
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
