#pragma once

#include <QByteArray>
#include <QString>

namespace tessarine {

// An answer body as text, in the character set its content type names; Latin-1 when it names none or one this
// program does not know, as HTTP's old default has it.
QString answerText(const QByteArray &body, const QByteArray &contentType);

} // namespace tessarine
