/*
 * Puts a filter before Qt's current message handler: each message is cut, then escaped, and goes
 * on with its type and context unchanged.
 */
#include "platform/diagnostics.h"

#include "platform/console.h"

#include <QtGlobal>

namespace tessarine {
namespace {

QtMessageHandler writer = nullptr;

void writeFiltered(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writer(type, context, diagnosticLine(message));
}

} // namespace

QString excerptForLog(const QString &text)
{
    constexpr qsizetype maxCharacters = 2000;
    if (text.size() <= maxCharacters)
        return text;
    // 2500 characters become the first 2000 and "... (500 more characters)".
    return text.first(maxCharacters) + QStringLiteral("... (%1 more characters)").arg(text.size() - maxCharacters);
}

QString diagnosticLine(const QString &message)
{
    return Console::oneLine(excerptForLog(message));
}

void installDiagnosticsFilter()
{
    // Installing twice would make writeFiltered its own writer, and it would call itself without
    // end.
    if (!writer)
        writer = qInstallMessageHandler(writeFiltered);
}

} // namespace tessarine
