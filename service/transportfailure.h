#pragma once

#include "service/serviceanswer.h"

#include <QString>
#include <optional>

namespace tessarine {

// What went wrong between sending a request and holding a well-formed answer.
struct TransportFailure {
    enum class Kind {
        Send, // no answer head: name lookup, refused or reset connection, TLS, closed before the status line
        BrokenAnswer, // the connection broke while the body was read
        Decoding, // the body is not UTF-8 JSON holding an object with members of the right types
        Server, // status 300 or higher, or neither "data" nor "errors"
        Other, // anything else while the operation ran, such as a document that does not parse
    };

    Kind kind = Kind::Other;
    QString error {}; // the underlying error's text; empty for a server failure
    QString address {}; // where the connection broke, for a broken answer
    std::optional<ServiceAnswer> answer {}; // the parsed answer, for a server failure

    QString text() const;
    bool operator==(const TransportFailure &) const = default;
};

} // namespace tessarine
