#pragma once

#include <QFont>
#include <QString>

namespace tessarine {

// Loads every font under <assetsDir>/fonts/<Family>/ and lets the folder's name stand for the family
// the files declare ("ProtestRiot" for "Protest Riot"), so views can use the names they know.
// Returns how many font files were loaded.
int loadFonts(const QString &assetsDir);

// The app bar's title font (AppBar.qml): the application's font at 20 px, Medium.
QFont appBarTitleFont();

// Makes the engine of `font` on this thread, where the first view to show text in it would otherwise make it:
// fontconfig sets up an engine for each size and weight, about a millisecond each. A view with the same font on
// this thread then finds it made.
void prepareFont(const QFont &font);

} // namespace tessarine
