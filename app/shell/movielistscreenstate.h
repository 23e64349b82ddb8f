#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>
#include <array>

namespace tessarine {

// The main screen's state: which tab is selected and whether the search placeholder replaces it.
// The view discards a tab's own state whenever the body shows something else.
class MovieListScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool _isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(int _selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QStringList views READ views CONSTANT)

public:
    using QObject::QObject;

    bool isSearching() const { return m_isSearching; }
    int selectedIndex() const { return m_selectedIndex; }
    // { label, icon (its path among the assets) } of each tab, in tab order.
    static QVariantList tabs();
    // Each tab's view, in tab order.
    static QStringList views();

    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void _onTabTapped(int index);

signals:
    void isSearchingChanged();
    void selectedIndexChanged();

private:
    // The one table of the tabs, in tab order: label, icon (assets/icons/<icon>.png) and view (its file, from this
    // screen's folder).
    struct Tab {
        const char *label;
        const char *icon;
        const char *view;
    };
    static constexpr std::array<Tab, 4> tabTable { {
        { "System", "settings", "../System/SystemInfo.qml" },
        { "Movies", "storage", "../Movies/MovieListView.qml" },
        { "Series", "storage", "../Series/SeriesListView.qml" },
        { "Pro", "download", "../Signin/Login.qml" },
    } };
    static constexpr int tabCount = int(tabTable.size());

    bool m_isSearching = false;
    int m_selectedIndex = 0;
};

} // namespace tessarine
