#pragma once

#include "platform/console.h"

#include <cstdio>

namespace tessarine {

// Writes each line to standard output (or the stream it is given) as one line and flushes at once, so a
// reader sees it as it happens.
class StdoutConsole final : public Console {
public:
    explicit StdoutConsole(std::FILE *stream = stdout)
        : m_stream(stream)
    {
    }

    void writeLine(const QString &line) override;

private:
    std::FILE *m_stream;
};

} // namespace tessarine
