#pragma once

#include "service/catalogueclient.h"

#include <QPointer>
#include <QQuickItem>

namespace tessarine {

// Places a catalogue client above a tree of screens. Every QueryBoundView below takes its client from the
// nearest holder above it, and starts its watch anew on the new client whenever the holder's client changes.
class CatalogueClientHolder : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tessarine::CatalogueClient *client READ client WRITE setClient NOTIFY clientChanged)

public:
    explicit CatalogueClientHolder(QQuickItem *parent = nullptr);

    CatalogueClient *client() const { return m_client; }
    void setClient(CatalogueClient *client);

signals:
    void clientChanged();

private:
    QPointer<CatalogueClient> m_client;
};

} // namespace tessarine
