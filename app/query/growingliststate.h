#pragma once

#include "app/documents/wiredocuments.h"
#include "app/query/queryboundstate.h"
#include "app/query/visiblenamesmodel.h"

#include <QPointer>
#include <QQuickItem>

namespace tessarine {

// A tab that lists the names one query answers, 4 rows at first and 4 more each time the list is scrolled to
// within `band` pixels of its end. The view attaches its list as `_scrollController`; every change of the
// list's offset runs `_scrollListener`. A list that does not fill its view cannot scroll, so a change of its
// content's or its view's height asks the same question, 4 rows at a time, while names remain unshown: in a
// tall window, or with short rows, every name stays reachable.
class GrowingListState : public tessarine::QueryBoundState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the Movies and Series tabs make their own")
    Q_PROPERTY(int _visibleCount READ visibleCount NOTIFY visibleCountChanged)
    Q_PROPERTY(
        QQuickItem *_scrollController READ scrollController WRITE setScrollController NOTIFY scrollControllerChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    // How far beyond the visible area a row comes to be prepared (its "prepared" role), in pixels: a row asks for its
    // entry only then. The list may build and keep rows further out; those wait.
    Q_PROPERTY(
        qreal preparedBeyondView READ preparedBeyondView WRITE setPreparedBeyondView NOTIFY preparedBeyondViewChanged)

public:
    struct Kind {
        double band; // pixels from the end within which a scroll grows the list
        WireDocument document; // the names query's
        const char *namesField; // the data's field holding the names
    };

    static constexpr int initialCount = 4;
    static constexpr int growth = 4;

    int visibleCount() const { return m_visibleCount; }
    QQuickItem *scrollController() const { return m_scrollController; }
    void setScrollController(QQuickItem *list);
    // An error, else a spinner until data is there (cached names show while the service is asked again), else the
    // list or, without a name, the empty text.
    Content content() const override;
    QAbstractItemModel *rows() { return &m_rows; }
    qreal preparedBeyondView() const { return m_preparedBeyondView; }
    void setPreparedBeyondView(qreal distance);

public slots:
    void _scrollListener();
    void sizeChanged();
    // Prepares the rows that lie within `preparedBeyondView` of the visible area.
    void prepareRowsNearView();

signals:
    void visibleCountChanged();
    void scrollControllerChanged();
    void preparedBeyondViewChanged();

protected:
    GrowingListState(Kind kind, QObject *parent);
    Operation operation() const override;
    void outcomeArrived() override;

private:
    // The maximum scroll extent less the offset, read off the attached Flickable.
    double distanceToEnd() const;
    bool withinBand() const;
    void grow();
    void scheduleRebuild();
    void schedulePreparing();

    Kind m_kind;
    int m_visibleCount = initialCount;
    QPointer<QQuickItem> m_scrollController;
    VisibleNamesModel m_rows;
    qsizetype m_nameCount = 0;
    qreal m_preparedBeyondView = 320;
    bool m_rebuildPending = false;
    bool m_preparingPending = false;
};

} // namespace tessarine
