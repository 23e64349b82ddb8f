#include "service/qml/queryboundview.h"

#include "service/qml/catalogueclientholder.h"
#include "service/servicelog.h"
#include "service/watch.h"

#include <QJsonObject>

namespace tessarine {

QueryBoundView::QueryBoundView(QQuickItem *parent)
    : QQuickItem(parent)
{
}

QueryBoundView::~QueryBoundView() = default;

void QueryBoundView::setDocument(const QString &document)
{
    if (m_document == document)
        return;
    m_document = document;
    emit documentChanged();
    setOperation(Operation::fromText(m_document, QJsonObject::fromVariantMap(m_variables)));
}

void QueryBoundView::setVariables(const QVariantMap &variables)
{
    if (m_variables == variables)
        return;
    m_variables = variables;
    emit variablesChanged();
    setOperation(Operation::fromText(m_document, QJsonObject::fromVariantMap(m_variables)));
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

void QueryBoundView::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // Looked up again only later: a parent change often comes from a tree being torn down, when the
    // objects above are half destroyed and must not be examined.
    if (change == ItemParentHasChanged) {
        m_holderStale = true;
        scheduleRefresh();
    }
}

void QueryBoundView::componentComplete()
{
    QQuickItem::componentComplete();
    // The first outcome is there as soon as the view is.
    m_holderStale = true;
    refresh();
}

void QueryBoundView::findHolder()
{
    // Visual parents first, since that is where a view sits on screen; an object without one (a view
    // declared as a plain child) goes on through its object parent.
    CatalogueClientHolder *found = nullptr;
    for (QObject *at = parentItem() ? static_cast<QObject *>(parentItem()) : parent(); at && !found;) {
        found = qobject_cast<CatalogueClientHolder *>(at);
        auto *item = qobject_cast<QQuickItem *>(at);
        at = item && item->parentItem() ? item->parentItem() : at->parent();
    }
    if (found == m_holder)
        return;
    if (m_holder)
        disconnect(m_holder, nullptr, this, nullptr);
    m_holder = found;
    if (found)
        connect(found, &CatalogueClientHolder::clientChanged, this, &QueryBoundView::scheduleRefresh);
    else
        qCDebug(lcService) << "no catalogue client holder above" << this;
}

void QueryBoundView::scheduleRefresh()
{
    // Document and variables often change together; one refresh serves both.
    if (!isComponentComplete() || m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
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
        m_watchedClient = current;
        emit clientChanged();
    }
    m_watch.reset();
    if (!current) {
        // Nothing to ask yet (no client, or not active); a client given, or the view made active, starts the watch.
        setOutcome(OperationOutcome::loading());
        return;
    }
    m_watch = current->watch(m_operation);
    connect(m_watch.get(), &Watch::outcomeChanged, this, &QueryBoundView::setOutcome);
    setOutcome(m_watch->outcome());
}

void QueryBoundView::setOutcome(const OperationOutcome &outcome)
{
    m_outcome = outcome;
    emit outcomeChanged();
}

} // namespace tessarine
