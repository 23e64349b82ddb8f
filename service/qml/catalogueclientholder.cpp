#include "service/qml/catalogueclientholder.h"

namespace tessarine {

CatalogueClientHolder::CatalogueClientHolder(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void CatalogueClientHolder::setClient(CatalogueClient *client)
{
    if (m_client == client)
        return;
    if (m_client)
        disconnect(m_client, &QObject::destroyed, this, nullptr);
    m_client = client;
    // A client that goes away leaves its views without one, which they must hear about.
    if (client)
        connect(client, &QObject::destroyed, this, &CatalogueClientHolder::clientChanged);
    emit clientChanged();
}

} // namespace tessarine
