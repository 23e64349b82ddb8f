#include "service/graphqlerror.h"

#include "service/jsontext.h"

#include <QStringList>

namespace tessarine {

QString GraphQLError::text() const
{
    QString locationsText = QStringLiteral("null");
    if (locations) {
        QStringList each;
        for (const Location &location : *locations)
            each.append(QStringLiteral("(line %1, column %2)").arg(location.line).arg(location.column));
        locationsText = u'[' + each.join(QStringLiteral(", ")) + u']';
    }
    return QStringLiteral("GraphQL error (message: %1, locations: %2, path: %3, extensions: %4)")
        .arg(message, locationsText, path ? jsonText(*path) : QStringLiteral("null"),
            extensions ? jsonText(*extensions) : QStringLiteral("null"));
}

QString listText(const QList<GraphQLError> &errors)
{
    QStringList each;
    for (const GraphQLError &error : errors)
        each.append(error.text());
    return u'[' + each.join(QStringLiteral(", ")) + u']';
}

} // namespace tessarine
