/*
 * Serves the tab bar and the screen's body from one table, so a tab's label, icon and view share
 * an index: entry 0 of both lists is System. Taps and the search toggle change two independent
 * members, each announced by its own signal.
 */
#include "app/shell/movielistscreenstate.h"

#include <QLoggingCategory>

namespace tessarine {

namespace {
Q_LOGGING_CATEGORY(lcScreen, "tessarine.app.screen", QtInfoMsg)
}

QVariantList MovieListScreenState::tabs()
{
    QVariantList tabs;
    for (const Tab &tab : tabTable) {
        tabs.append(QVariantMap { { QStringLiteral("label"), QString::fromLatin1(tab.label) },
            { QStringLiteral("icon"), QStringLiteral("assets/icons/%1.png").arg(QLatin1String(tab.icon)) } });
    }
    return tabs;
}

QStringList MovieListScreenState::views()
{
    QStringList views;
    for (const Tab &tab : tabTable)
        views.append(QString::fromLatin1(tab.view));
    return views;
}

void MovieListScreenState::toggleSearch()
{
    m_isSearching = !m_isSearching;
    emit isSearchingChanged();
}

void MovieListScreenState::_onTabTapped(int index)
{
    qCDebug(lcScreen) << "tab" << index << "tapped";
    // Indexes 0 to 3 pass; tapping the selected tab again emits nothing.
    if (index < 0 || index >= tabCount || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

} // namespace tessarine
