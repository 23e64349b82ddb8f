#pragma once

#include "platform/console.h"

namespace tessarine {

// Writes each line to standard output and flushes at once, so a reader sees it as it happens.
class StdoutConsole final : public Console {
public:
    void writeLine(const QString &line) override;
};

} // namespace tessarine
