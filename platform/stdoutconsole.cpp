#include "platform/stdoutconsole.h"

#include <cstdio>

namespace tessarine {

void StdoutConsole::writeLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace tessarine
