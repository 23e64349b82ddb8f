#pragma once

#include <QString>

namespace tessarine {

// Where the system's own log lines go: one line per event, no level, no time stamp.
// Never hand it a token or any other secret.
class Console {
public:
    virtual ~Console() = default;
    virtual void writeLine(const QString &line) = 0;
};

} // namespace tessarine
