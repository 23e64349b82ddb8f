/*
 * Checks big-integer text by its shape alone, without converting it, so leading zeros and "-0"
 * pass.
 */
#include "store/value.h"

#include "store/fileformat.h"

namespace tessarine::store {

bool BigInteger::isWellFormed(std::string_view digits)
{
    const std::string_view magnitude = digits.substr(digits.starts_with('-') ? 1 : 0);
    // The sign counts too.
    return digits.size() <= format::longestShortText && !magnitude.empty()
        && magnitude.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace tessarine::store
