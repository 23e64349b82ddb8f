#pragma once

#include "service/catalogueclient.h"

#include <QPointer>
#include <QQuickItem>

namespace tessarine {

// Places a catalogue client above a tree of screens. Every state below takes its client, through its query-bound
// view, from the nearest holder above it, and starts its watch anew on the new client whenever the holder's client
// changes.
class CatalogueClientHolder : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tessarine::CatalogueClient *client READ client WRITE setClient NOTIFY clientChanged)

public:
    explicit CatalogueClientHolder(QQuickItem *parent = nullptr);

    // The holder nearest above `from`: its visual parents first, as that is where a view sits on screen, then the
    // object parents of what has none (a state declared inside a view). Null where there is none.
    static CatalogueClientHolder *nearest(const QObject &from);

    CatalogueClient *client() const { return m_client; }
    void setClient(CatalogueClient *client);

signals:
    void clientChanged();

private:
    QPointer<CatalogueClient> m_client;
};

} // namespace tessarine
