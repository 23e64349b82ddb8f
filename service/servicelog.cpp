/*
 * Defines the service's logging category; its debug messages stay off unless logging rules enable
 * them.
 */
#include "service/servicelog.h"

namespace tessarine {

Q_LOGGING_CATEGORY(lcService, "tessarine.service", QtInfoMsg)

} // namespace tessarine
