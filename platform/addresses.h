#pragma once

#include <QList>
#include <QUrl>
#include <utility>

namespace tessarine {

using QueryItems = QList<std::pair<QString, QString>>;

// `base` + `path`, with each query value percent-encoded as an RFC 3986 query component (a space
// becomes %20, '&', '=', '+' and '#' are escaped), so no value can change the address's structure.
QUrl addressWithQuery(const QUrl &base, const QString &path, const QueryItems &query);

} // namespace tessarine
