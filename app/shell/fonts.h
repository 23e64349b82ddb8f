#pragma once

#include <QString>

namespace tessarine {

// Loads every font under <assetsDir>/fonts/<Family>/ and lets the folder's name stand for the family
// the files declare ("ProtestRiot" for "Protest Riot"), so views can use the names they know.
// Returns how many font files were loaded.
int loadFonts(const QString &assetsDir);

} // namespace tessarine
