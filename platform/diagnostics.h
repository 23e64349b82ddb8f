#pragma once

#include <QString>

namespace tessarine {

// The first characters of `text` and how many more there were: a failure's text can quote a whole answer,
// megabytes long, and a diagnostic line quotes only its start.
QString excerptForLog(const QString &text);

// A diagnostic as standard error gets it: one line, control characters escaped as the console escapes them, and
// bounded like excerptForLog. Diagnostics quote peers (an answer, an address, a reason phrase), and none of that
// may end the line, steer the terminal or fill the log.
QString diagnosticLine(const QString &message);

// Routes every diagnostic of the process through diagnosticLine() on its way to the handler that writes it.
void installDiagnosticsFilter();

} // namespace tessarine
