#pragma once

#include <QJsonValue>
#include <QString>

namespace tessarine {

// Compact JSON for any value, as a person reading an error text expects it; absent values read "null".
QString jsonText(const QJsonValue &value);

// A value as a person reads it in a line of text: a string as it is, without quotes; anything else as jsonText.
QString displayText(const QJsonValue &value);

// A JSON string literal for `text`: quotes, backslash and control characters escaped, everything else
// (non-ASCII included) left as it is.
QByteArray jsonStringLiteral(QStringView text);

} // namespace tessarine
