#pragma once

#include <QString>

namespace tessarine {

// Where the system's own log lines go: one line per event, no level, no time stamp. A line may carry
// text from a peer (a version, a name, a link), so a sink writes each as exactly one line, with line
// breaks and other control characters shown escaped (oneLine()). Never hand it a token or any other secret.
class Console {
public:
    virtual ~Console() = default;
    virtual void writeLine(const QString &line) = 0;

    // `line` with every control character written as an escape: \n, \r and \t, the rest as \u001b and
    // the like, so that nothing in it can end the line or steer a terminal.
    static QString oneLine(const QString &line);
};

} // namespace tessarine
