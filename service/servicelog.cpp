#include "service/servicelog.h"

namespace tessarine {

Q_LOGGING_CATEGORY(lcService, "tessarine.service")

QString excerptForLog(const QString &text)
{
    constexpr qsizetype maxCharacters = 2000;
    if (text.size() <= maxCharacters)
        return text;
    return text.first(maxCharacters) + QStringLiteral("... (%1 more characters)").arg(text.size() - maxCharacters);
}

} // namespace tessarine
