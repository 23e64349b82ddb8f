/*
 * Defines the sign-in's logging category, with debug messages off by default.
 */
#include "app/signin/signinlog.h"

Q_LOGGING_CATEGORY(lcSignIn, "tessarine.app.signin", QtInfoMsg)
