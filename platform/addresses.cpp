/*
 * Builds addresses by percent-encoding each piece of text first and handing QUrl the finished form
 * in strict mode, which keeps the escapes as they are.
 */
#include "platform/addresses.h"

namespace tessarine {

QUrl addressWithQuery(const QUrl &base, const QString &path, const QueryItems &query)
{
    // Resolved as a relative reference: "c" against "/a/b" gives "/a/c", against "/a/b/" it gives
    // "/a/b/c".
    QUrl address = base.resolved(QUrl(path));
    QByteArray encoded;
    for (const auto &[key, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    address.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return address;
}

QUrl addressWithSegment(const QUrl &base, const QString &segment)
{
    if (segment == u"." || segment == u"..")
        return {};
    const QByteArray encoded = QUrl::toPercentEncoding(segment);
    QUrl address = base;
    // No slash is put before the segment, so the base path must end in one: "/v1/" and "a b" give
    // "/v1/a%20b/".
    address.setPath(base.path(QUrl::FullyEncoded) + QString::fromLatin1(encoded) + QLatin1Char('/'), QUrl::StrictMode);
    return address;
}

} // namespace tessarine
