/*
 * Tests whether a key fits the file format and words the failure if not.
 */
#include "store/key.h"

#include "store/utf8.h"

namespace tessarine::store {

Result<void> Key::check() const
{
    if (!isText()) {
        if (number() < 0 || number() > maxNumber)
            return Failure { "Integer key " + std::to_string(number()) + " is outside 0 to " + std::to_string(maxNumber)
                + "." };
        // Integer keys must leave here, since text() would throw for them; checkUtf8() sees only
        // texts within the limit.
        return {};
    }
    if (text().size() > maxTextBytes) {
        return Failure { "Text key is " + std::to_string(text().size()) + " bytes long in UTF-8; at most "
            + std::to_string(maxTextBytes) + " bytes are allowed." };
    }
    return checkUtf8(text());
}

} // namespace tessarine::store
