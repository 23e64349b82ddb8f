/*
 * Finds the holder above an object and tells listeners when its client is replaced or destroyed.
 */
#include "service/qml/catalogueclientholder.h"

namespace tessarine {

CatalogueClientHolder::CatalogueClientHolder(QQuickItem *parent)
    : QQuickItem(parent)
{
}

CatalogueClientHolder *CatalogueClientHolder::nearest(const QObject &from)
{
    const auto above = [](const QObject *at) -> QObject * {
        const auto *item = qobject_cast<const QQuickItem *>(at);
        return item && item->parentItem() ? item->parentItem() : at->parent();
    };
    // The search starts above `from`, so a holder passed in does not find itself.
    for (QObject *at = above(&from); at; at = above(at))
        if (auto *holder = qobject_cast<CatalogueClientHolder *>(at))
            return holder;
    return nullptr;
}

void CatalogueClientHolder::setClient(CatalogueClient *client)
{
    if (m_client == client)
        return;
    if (m_client)
        disconnect(m_client, &QObject::destroyed, this, nullptr);
    // The QPointer is already null when destroyed() is emitted, so a listener to clientChanged()
    // then reads no client.
    m_client = client;
    // A client that goes away leaves its views without one, which they must hear about.
    if (client)
        connect(client, &QObject::destroyed, this, &CatalogueClientHolder::clientChanged);
    emit clientChanged();
}

} // namespace tessarine
