#pragma once

#include <QStringView>

namespace tessarine {

// Whether `token` can travel as the credentials of an "Authorization: Bearer" header exactly as it is: letters,
// digits and "-._~+/", then nothing but "=" padding, and not longer than maxBearerTokenLength. Anything else could
// end the header early and write headers, or whole requests, of its own.
bool isBearerToken(QStringView token);

// Far beyond any access token a service hands out, and short enough that a header never grows large from it.
inline constexpr qsizetype maxBearerTokenLength = 4096;

} // namespace tessarine
