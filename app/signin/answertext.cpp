/*
 * Decodes an answer's bytes with the charset its content type names, falling back to Latin-1,
 * which gives every byte a character and so cannot fail.
 */
#include "app/signin/answertext.h"

#include <QList>
#include <QStringDecoder>

namespace tessarine {
namespace {

QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    // Element 0 is the media type, so the search starts at 1: `text/plain; Charset="utf-8"` gives
    // utf-8, the name compared in lower case and the quotes dropped.
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QString answerText(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}

} // namespace tessarine
