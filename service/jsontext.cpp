/*
 * Turns JSON values and plain strings into text, with Qt's writer for whole values and a
 * hand-written escaper for single strings.
 */
#include "service/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessarine {

QString jsonText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("null");
    // QJsonDocument writes only arrays and objects, so the value travels inside a one-element array.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: [5] becomes 5.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString displayText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : jsonText(value);
}

QByteArray jsonStringLiteral(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray literal;
    literal.reserve(utf8.size() + utf8.size() / 8 + 2);
    literal += '"';
    // Going byte by byte is enough, since each byte of a multi-byte UTF-8 character is 0x80 or
    // above and cannot look like a quote or a backslash.
    for (const char c : utf8) {
        switch (c) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\b':
            literal += "\\b";
            break;
        case '\f':
            literal += "\\f";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\t':
            literal += "\\t";
            break;
        default:
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // escaped as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                literal += "\\u00";
                literal += hex[(c >> 4) & 0xf];
                literal += hex[c & 0xf];
            } else {
                literal += c;
            }
        }
    }
    literal += '"';
    return literal;
}

} // namespace tessarine
