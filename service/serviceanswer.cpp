/*
 * Renders an answer as text; absent data or errors read "null", and the body is decoded here.
 */
#include "service/serviceanswer.h"

#include "service/jsontext.h"

namespace tessarine {

QString ServiceAnswer::text() const
{
    // One arg() call fills all four places together, so a "%1" inside the quoted data is not taken
    // for a placeholder.
    return QStringLiteral("Answer (data: %1, errors: %2, extensions: %3, body: %4)")
        .arg(data ? jsonText(*data) : QStringLiteral("null"), errors ? errors->text() : QStringLiteral("null"),
            jsonText(extensions), QString::fromUtf8(body));
}

} // namespace tessarine
