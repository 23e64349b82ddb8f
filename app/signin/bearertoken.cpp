/*
 * Checks a token in one forward pass: a run of allowed characters, then a run of "=", accepted
 * only if that reaches the end.
 */
#include "app/signin/bearertoken.h"

namespace tessarine {
namespace {

bool isTokenCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.'
        || u == u'_' || u == u'~' || u == u'+' || u == u'/';
}

} // namespace

bool isBearerToken(QStringView token)
{
    if (token.size() > maxBearerTokenLength)
        return false;
    qsizetype i = 0;
    while (i < token.size() && isTokenCharacter(token[i]))
        ++i;
    if (i == 0)
        return false;
    while (i < token.size() && token[i] == u'=')
        ++i;
    // "ab==" ends at 4 of 4 and passes; "ab=c" stops at 3.
    return i == token.size();
}

} // namespace tessarine
