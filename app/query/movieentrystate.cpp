/*
 * Parses each new outcome's entry into a record; an entry that is not an object is parsed as an
 * empty one.
 */
#include "app/query/movieentrystate.h"

namespace tessarine {

void MovieEntryState::outcomeArrived()
{
    m_record = MovieRecord::fromJson(entryValue().toObject());
}

} // namespace tessarine
