#include "app/documents/wiredocument.h"

#include <QFile>

namespace tessarine {

QString wireDocument(const QString &name)
{
    QFile file(QStringLiteral(":/Tessarine/documents/") + name + QStringLiteral(".graphql"));
    // The files are compiled in, so a failed open is a build fault that no user can cause.
    [[maybe_unused]] const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "wireDocument", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace tessarine
