#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tessarine {

Q_DECLARE_LOGGING_CATEGORY(lcService)

// The first characters of `text` and how many more there were: a failure's text can quote a whole answer,
// megabytes long, and a diagnostic line quotes only its start.
QString excerptForLog(const QString &text);

} // namespace tessarine
