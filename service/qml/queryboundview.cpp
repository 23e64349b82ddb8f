/*
 * Keeps at most one watch in step with the operation, the active flag and the client of the
 * nearest holder. A change to one of them only queues a refresh, which replaces the watch when the
 * client or the operation differs. Until start() is called the inputs are stored and nothing is
 * queued. The builder gets a watch's first outcome straight from refresh() and later ones through
 * the watch's signal.
 */
#include "service/qml/queryboundview.h"

#include "service/qml/catalogueclientholder.h"
#include "service/servicelog.h"
#include "service/watch.h"

#include <QQuickItem>

namespace tessarine {

QueryBoundView::QueryBoundView(const QObject &owner, Builder builder)
    : m_owner(owner)
    , m_builder(std::move(builder))
{
}

QueryBoundView::~QueryBoundView() = default;

const OperationOutcome &QueryBoundView::outcome() const
{
    return m_watch ? m_watch->outcome() : m_unwatched;
}

void QueryBoundView::setOperation(const Operation &operation)
{
    if (m_operation == operation)
        return;
    m_operation = operation;
    scheduleRefresh();
}

void QueryBoundView::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    scheduleRefresh();
}

void QueryBoundView::start()
{
    if (m_started)
        return;
    m_started = true;
    // Stops at the first object parent that is an item, as the owner itself need not be one.
    for (QObject *at = m_owner.parent(); at && !m_placement; at = at->parent())
        m_placement = qobject_cast<QQuickItem *>(at);
    if (m_placement)
        connect(m_placement, &QQuickItem::parentChanged, this, &QueryBoundView::placementChanged);
    refresh();
}

void QueryBoundView::placementChanged()
{
    // Looked up again only later: a parent change often comes from a tree being torn down, when the objects above
    // are half destroyed and must not be examined.
    m_holderStale = true;
    scheduleRefresh();
}

void QueryBoundView::findHolder()
{
    CatalogueClientHolder *found = CatalogueClientHolder::nearest(m_owner);
    if (found == m_holder)
        return;
    if (m_holder)
        disconnect(m_holder, nullptr, this, nullptr);
    m_holder = found;
    if (found)
        connect(found, &CatalogueClientHolder::clientChanged, this, &QueryBoundView::scheduleRefresh);
    else
        qCDebug(lcService) << "no catalogue client holder above" << &m_owner;
}

void QueryBoundView::scheduleRefresh()
{
    if (!m_started || m_refreshPending)
        return;
    m_refreshPending = true;
    // With `this` as the context, Qt drops the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refreshing, so that an input changed by the builder during the
            // refresh queues another one instead of being lost.
            m_refreshPending = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void QueryBoundView::refresh()
{
    if (m_holderStale) {
        m_holderStale = false;
        findHolder();
    }
    const auto *holder = qobject_cast<CatalogueClientHolder *>(m_holder.data());
    CatalogueClient *current = holder && m_active ? holder->client() : nullptr;
    if (m_watch && m_watchedClient == current && m_watch->operation() == m_operation)
        return;
    if (m_watchedClient != current) {
        // Stored before the signal, so that a listener calling client() reads the new client.
        m_watchedClient = current;
        emit clientChanged();
    }
    m_watch.reset();
    if (!current) {
        // Nothing to ask yet (no client, or not active); a client given, or the view made active, starts the watch.
        m_unwatched = OperationOutcome::loading();
        m_builder(m_unwatched);
        return;
    }
    m_watch = current->watch(m_operation);
    connect(m_watch.get(), &Watch::outcomeChanged, this, m_builder);
    m_builder(m_watch->outcome());
}

} // namespace tessarine
