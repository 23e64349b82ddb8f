#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace tessarine {

// The main screen's state: which tab is selected and whether the search placeholder replaces it.
// The view discards a tab's own state whenever the body shows something else.
class MovieListScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool _isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(int _selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)

public:
    static constexpr int tabCount = 4;

    using QObject::QObject;

    bool isSearching() const { return m_isSearching; }
    int selectedIndex() const { return m_selectedIndex; }
    // Label and icon name of each tab, in tab order.
    static QVariantList tabs();

    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void _onTabTapped(int index);

signals:
    void isSearchingChanged();
    void selectedIndexChanged();

private:
    bool m_isSearching = false;
    int m_selectedIndex = 0;
};

} // namespace tessarine
