#include "app/query/growingliststate.h"

#include <QJsonArray>
#include <QQuickItem>
#include <algorithm>

namespace tessarine {

GrowingListState::GrowingListState(Kind kind, QObject *parent)
    : QueryBoundState(parent)
    , m_kind(kind)
{
    m_rows.setLimit(m_visibleCount);
}

Operation GrowingListState::operation() const
{
    return wireOperation(m_kind.document);
}

void GrowingListState::outcomeArrived()
{
    // Only texts can name a row; anything else in the list (or a list that is not one) names nothing. The list
    // stays the answer's own: a copy of a long list of names would cost several times the answer.
    m_rows.setNames(outcome().dataField(QLatin1String(m_kind.namesField)).toArray());
    m_nameCount = m_rows.nameCount();
}

GrowingListState::Content GrowingListState::content() const
{
    if (outcome().hasError())
        return ErrorContent;
    if (!outcome().hasData())
        return LoadingContent;
    return m_nameCount > 0 ? DataContent : EmptyContent;
}

void GrowingListState::setScrollController(QQuickItem *list)
{
    if (m_scrollController == list)
        return;
    if (m_scrollController)
        disconnect(m_scrollController, nullptr, this, nullptr);
    m_scrollController = list;
    // Flickable's signals; the class itself is not public API, its properties and signals are.
    if (m_scrollController) {
        connect(m_scrollController, SIGNAL(contentYChanged()), this, SLOT(_scrollListener()));
        connect(m_scrollController, SIGNAL(contentHeightChanged()), this, SLOT(sizeChanged()));
        connect(m_scrollController, SIGNAL(heightChanged()), this, SLOT(sizeChanged()));
        for (const char *change :
            { SIGNAL(contentYChanged()), SIGNAL(contentHeightChanged()), SIGNAL(heightChanged()) })
            connect(m_scrollController, change, this, SLOT(prepareRowsNearView()));
        // A row the list builds or drops need not change its extent; the row is placed once the list's layout is
        // done, so it is looked at after that.
        if (auto *content = qvariant_cast<QQuickItem *>(m_scrollController->property("contentItem")))
            connect(content, &QQuickItem::childrenChanged, this, &GrowingListState::schedulePreparing);
        prepareRowsNearView();
    }
    emit scrollControllerChanged();
}

void GrowingListState::setPreparedBeyondView(qreal distance)
{
    if (qFuzzyCompare(m_preparedBeyondView, distance))
        return;
    m_preparedBeyondView = distance;
    emit preparedBeyondViewChanged();
    prepareRowsNearView();
}

void GrowingListState::schedulePreparing()
{
    if (m_preparingPending)
        return;
    m_preparingPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_preparingPending = false;
            prepareRowsNearView();
        },
        Qt::QueuedConnection);
}

void GrowingListState::prepareRowsNearView()
{
    if (!m_scrollController)
        return;
    QQuickItem *list = m_scrollController;
    const auto read = [list](const char *name) { return list->property(name).toReal(); };
    const auto rowAt = [list](double y) {
        int row = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 0), Q_ARG(qreal, y));
        return row;
    };
    const auto builtRow = [list](int row) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    };
    // A row the list dropped is prepared anew when it is built again, like any row not built before.
    m_rows.unprepareUnless([&](int row) { return builtRow(row) != nullptr; });
    const double top = read("contentY");
    const double bottom = top + read("height");
    // From a row in view (the first, when nothing is there to hit), out both ways through the rows the list has built.
    int start = rowAt(top);
    if (start < 0)
        start = std::max(rowAt(bottom - 1), 0);
    int first = start;
    int last = start - 1;
    for (int row = start; row < m_rows.rowCount(); ++row) {
        const QQuickItem *item = builtRow(row);
        if (!item || item->y() > bottom + m_preparedBeyondView)
            break;
        last = row;
    }
    for (int row = start - 1; row >= 0; --row) {
        const QQuickItem *item = builtRow(row);
        if (!item || item->y() + item->height() < top - m_preparedBeyondView)
            break;
        first = row;
    }
    m_rows.prepare(first, last);
}

double GrowingListState::distanceToEnd() const
{
    const auto read = [this](const char *name) { return m_scrollController->property(name).toReal(); };
    // The scrollable range runs from the top margin above the content's origin to the bottom margin below its
    // end, less the view's height; a view taller than its content has no range at all.
    const double minimum = read("originY") - read("topMargin");
    const double maximum
        = std::max(minimum, read("originY") + read("contentHeight") + read("bottomMargin") - read("height"));
    return maximum - read("contentY");
}

bool GrowingListState::withinBand() const
{
    // A distance that is not a number compares false, so it never grows the list; a negative one does.
    return m_scrollController && distanceToEnd() <= m_kind.band;
}

void GrowingListState::_scrollListener()
{
    if (withinBand())
        grow();
}

void GrowingListState::sizeChanged()
{
    // One step per rebuild: the rows it adds change the size again, which asks anew. Once every name shows, a
    // size change (a picture arriving) is no reason to grow.
    if (!m_rebuildPending && m_rows.rowCount() < m_nameCount && withinBand())
        grow();
}

void GrowingListState::grow()
{
    m_visibleCount += growth;
    emit visibleCountChanged();
    scheduleRebuild();
}

void GrowingListState::scheduleRebuild()
{
    // The larger count shows at the next rebuild, after the scroll update that asked for it: every
    // notification that arrives in the band before then adds its own 4.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildPending = false;
            m_rows.setLimit(m_visibleCount);
        },
        Qt::QueuedConnection);
}

} // namespace tessarine
