/*
 * Rescans the list's content whenever its children change and marks each counted row on the item
 * itself, so later scans skip it.
 */
#include "bench/lists/rowsbuilt.h"

#include "app/query/queryboundstate.h"

#include <QQuickItem>

namespace tessarine::bench {

namespace {

constexpr const char *countedMark = "benchRowCounted";

} // namespace

RowsBuilt::RowsBuilt(QQuickItem &list)
    : QObject(&list)
{
    auto *content = qvariant_cast<QQuickItem *>(list.property("contentItem"));
    connect(content, &QQuickItem::childrenChanged, this, [this, content] {
        for (QQuickItem *child : content->childItems()) {
            // An item without the state stays unmarked and is looked at again next time; marks
            // outlive reset(), so standing rows are not recounted.
            if (child->property(countedMark).toBool()
                || !child->findChild<QueryBoundState *>(QString(), Qt::FindDirectChildrenOnly))
                continue;
            child->setProperty(countedMark, true);
            ++m_count;
        }
    });
}

QQuickItem *firstRowOf(QQuickItem *list)
{
    // Stays null if the call by name fails.
    QQuickItem *row = nullptr;
    if (list)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
    return row;
}

} // namespace tessarine::bench
