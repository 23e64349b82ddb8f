#pragma once

#include "app/common/servicedstate.h"
#include "app/query/visiblenamesmodel.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <chrono>

namespace tessarine {

// A series card: a title that opens and closes the list of episodes, shown 3 at a time; "Load More"
// reveals 3 more after a pause of 2 seconds, timed by the services' timers.
//
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class SeriesDetailsWidgetState : public tessarine::ServicedState {
    Q_OBJECT
    QML_ELEMENT
    // Spelled as QML spells list<string>, which qmllint does not take for QStringList.
    Q_PROPERTY(QList<QString> childNames READ childNames WRITE setChildNames NOTIFY childNamesChanged)
    Q_PROPERTY(bool _isExpanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(int _visibleChildCount READ visibleChildCount NOTIFY changed)
    Q_PROPERTY(bool _isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool moreRemain READ moreRemain NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *episodes READ episodes CONSTANT)

public:
    static constexpr int batch = 3;
    static constexpr std::chrono::milliseconds loadMorePause { 2000 };

    explicit SeriesDetailsWidgetState(QObject *parent = nullptr)
        : ServicedState(parent)
    {
    }

    const QStringList &childNames() const { return m_childNames; }
    void setChildNames(const QStringList &names);
    bool isExpanded() const { return m_isExpanded; }
    int visibleChildCount() const { return m_visibleChildCount; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    // Whether the open card ends in the "Load More" control: some episodes are not shown yet.
    bool moreRemain() const { return m_visibleChildCount < m_childNames.size(); }
    QAbstractItemModel *episodes() { return &m_episodes; }

    Q_INVOKABLE void toggleExpanded();
    Q_INVOKABLE void _loadMoreChildren();

signals:
    void childNamesChanged();
    void changed();

private:
    // The one way the card's state changes: apply, then show the episodes the new state calls for.
    template <typename Change> void setState(Change change);

    QStringList m_childNames;
    bool m_isExpanded = false;
    int m_visibleChildCount = batch;
    bool m_isLoadingMore = false;
    VisibleNamesModel m_episodes;
};

} // namespace tessarine
