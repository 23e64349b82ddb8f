/*
 * Renders errors as readable text; the list form joins the text of each kept error and ends with
 * the count of those dropped.
 */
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
        // An empty list gives [], which keeps it apart from an absent one, shown as null.
        locationsText = u'[' + each.join(QStringLiteral(", ")) + u']';
    }
    // The texts go into one arg call, so a %1 or %2 inside a message is not taken for a
    // placeholder.
    return QStringLiteral("GraphQL error (message: %1, locations: %2, path: %3, extensions: %4)")
        .arg(message, locationsText, path ? jsonText(*path) : QStringLiteral("null"),
            extensions ? jsonText(*extensions) : QStringLiteral("null"));
}

QString GraphQLErrorList::text() const
{
    QStringList each;
    for (const GraphQLError &error : kept)
        each.append(error.text());
    if (more > 0)
        each.append(QStringLiteral("and %1 more").arg(more));
    return u'[' + each.join(QStringLiteral(", ")) + u']';
}

} // namespace tessarine
