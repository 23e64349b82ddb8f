#pragma once

#include "service/catalogueclient.h"
#include "service/operation.h"
#include "service/operationoutcome.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QQuickItem;

namespace tessarine {

class Watch;

// The query-bound view of one state object, which a view on screen shows: the watch of one operation (cache and
// network) on the client of the nearest CatalogueClientHolder above the state, whose every new outcome it hands to
// the state's builder. An equal operation set again keeps the watch and its outcome and sends nothing; another
// operation, another client in the holder, or becoming inactive closes the watch and starts the next where there is
// one. It goes with its state, and the state with its view: the watch closes when the view leaves, and an answer
// still on its way is kept by the client for whoever asks next.
class QueryBoundView final : public QObject {
    Q_OBJECT

public:
    using Builder = std::function<void(const OperationOutcome &)>;

    // `owner` is the state; the holder is looked up from it. `builder` hears each outcome as it becomes current.
    QueryBoundView(const QObject &owner, Builder builder);
    ~QueryBoundView() override;

    // Applied at the next turn of the event loop once started, so that changes made together make one request.
    void setOperation(const Operation &operation);
    bool isActive() const { return m_active; }
    // While inactive nothing is watched and the outcome is a loading one.
    void setActive(bool active);
    // Looks up the holder and watches at once, so the first outcome (loading, or the cached answer) is there when
    // this returns; the owner calls it once its own inputs are set, when its component completes.
    void start();

    // The watch's own outcome; a loading one while nothing is watched.
    const OperationOutcome &outcome() const;
    // The client the current watch runs on.
    CatalogueClient *client() const { return m_watchedClient; }

signals:
    void clientChanged();
    void activeChanged();

private:
    void findHolder();
    void placementChanged();
    void scheduleRefresh();
    // Keeps the watch when the operation and client are unchanged, else starts a new one.
    void refresh();

    const QObject &m_owner;
    Builder m_builder;
    Operation m_operation;
    // Made when the last watch closed without another to follow.
    OperationOutcome m_unwatched;
    // Held as a QObject: while a holder is being destroyed it is no longer a holder, and must not be used as one.
    QPointer<QObject> m_holder;
    // The item the owner sits in, whose moves may put another holder above it.
    QPointer<QQuickItem> m_placement;
    std::unique_ptr<Watch> m_watch;
    QPointer<CatalogueClient> m_watchedClient;
    bool m_started = false;
    bool m_refreshPending = false;
    bool m_active = true;
    bool m_holderStale = true;
};

} // namespace tessarine
