/*
 * Holds the parts given at construction and resolves relative asset paths against their root
 * address.
 */
#include "app/common/appservices.h"

namespace tessarine {

AppServices::AppServices(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
}

QUrl AppServices::asset(const QString &path) const
{
    return m_parts.assetsRoot.resolved(QUrl(path));
}

} // namespace tessarine
