/*
 * Keeps each written line in call order instead of printing it, for tests to inspect.
 */
#pragma once

#include "platform/console.h"

#include <QStringList>

namespace tessarine::testing {

class RecordingConsole final : public Console {
public:
    void writeLine(const QString &line) override { lines.append(line); }
    QStringList lines;
};

} // namespace tessarine::testing
