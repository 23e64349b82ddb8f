#include "platform/addresses.h"

namespace tessarine {

QUrl addressWithQuery(const QUrl &base, const QString &path, const QueryItems &query)
{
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

} // namespace tessarine
