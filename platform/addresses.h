#pragma once

#include <QList>
#include <QUrl>
#include <utility>

namespace tessarine {

using QueryItems = QList<std::pair<QString, QString>>;

// `base` + `path`, with each query value percent-encoded as an RFC 3986 query component (a space
// becomes %20, '&', '=', '+' and '#' are escaped), so no value can change the address's structure.
QUrl addressWithQuery(const QUrl &base, const QString &path, const QueryItems &query);

// `base` + `segment` + "/", the segment percent-encoded so that it stays one path segment: "/", "?", "#",
// "%", spaces and everything else RFC 3986 does not allow there are escaped. Ordinary segments ("abc",
// "a1-b2_c3") are left as they are. A segment "." or ".." gives no address (an empty QUrl): every spelling
// of it, "%2E" included, means the same dot segment to a URL parser, which would leave the base's path.
QUrl addressWithSegment(const QUrl &base, const QString &segment);

} // namespace tessarine
