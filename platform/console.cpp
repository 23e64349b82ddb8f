/*
 * Makes text fit for one console line: a first pass looks for control characters and returns the
 * line unchanged if it has none, otherwise a second pass rebuilds it with escapes.
 */
#include "platform/console.h"

#include <algorithm>

namespace tessarine {
namespace {

bool isControl(char16_t unit)
{
    // C0, DEL and C1, then the Unicode line and paragraph separators.
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || unit == 0x2028 || unit == 0x2029;
}

} // namespace

QString Console::oneLine(const QString &line)
{
    if (std::none_of(line.cbegin(), line.cend(), [](QChar c) { return isControl(c.unicode()); }))
        return line;
    QString escaped;
    escaped.reserve(line.size() + 16);
    for (const QChar c : line) {
        switch (c.unicode()) {
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (isControl(c.unicode()))
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

} // namespace tessarine
