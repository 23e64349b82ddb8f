/*
 * Passes text through oneLine, encodes it as UTF-8, then writes and flushes it.
 */
#include "platform/stdoutconsole.h"

namespace tessarine {

void StdoutConsole::writeLine(const QString &line)
{
    const QByteArray bytes = oneLine(line).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_stream);
    std::fflush(m_stream);
}

} // namespace tessarine
