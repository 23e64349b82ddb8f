#pragma once

#include <QLoggingCategory>

// Diagnostics of the sign-in on standard error; the console's own lines go through Console.
Q_DECLARE_LOGGING_CATEGORY(lcSignIn)
