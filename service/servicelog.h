/*
 * Declares the logging category that is defined once in servicelog.cpp, for code that logs under
 * it.
 */
#pragma once

#include <QLoggingCategory>

namespace tessarine {

Q_DECLARE_LOGGING_CATEGORY(lcService)

} // namespace tessarine
