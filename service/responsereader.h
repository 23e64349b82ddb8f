#pragma once

#include "service/serviceanswer.h"
#include "service/transportfailure.h"

#include <QByteArray>
#include <variant>

namespace tessarine {

using LinkResult = std::variant<ServiceAnswer, TransportFailure>;

// Reads one complete HTTP answer. The body is judged before the status: a body that is not UTF-8 JSON
// holding an object with members of the right types is a decoding failure whatever the status; then a
// status of 300 or more, or an answer with neither "data" nor any "errors", is a server failure.
LinkResult readResponse(int status, const QByteArray &body);

} // namespace tessarine
