#include "app/shell/movielistscreenstate.h"

namespace tessarine {

QVariantList MovieListScreenState::tabs()
{
    const auto tab = [](const char *label, const char *icon) {
        return QVariantMap { { QStringLiteral("label"), QString::fromLatin1(label) },
            { QStringLiteral("icon"), QStringLiteral("assets/icons/%1.png").arg(QLatin1String(icon)) } };
    };
    return { tab("System", "settings"), tab("Movies", "storage"), tab("Series", "storage"), tab("Pro", "download") };
}

void MovieListScreenState::toggleSearch()
{
    m_isSearching = !m_isSearching;
    emit isSearchingChanged();
}

void MovieListScreenState::_onTabTapped(int index)
{
    if (index < 0 || index >= tabCount || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

} // namespace tessarine
