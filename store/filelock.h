#pragma once

#include "store/result.h"

namespace tessarine::store {

// An exclusive lock held on a whole lock file. Destroying it gives the lock up and leaves the file in place.
class FileLock {
public:
    virtual ~FileLock() = default;
    // Deletes the lock file and gives the lock up, in the order that keeps another process from ending up holding a
    // lock on a file that is no longer there.
    virtual Result<void> release() = 0;
};

} // namespace tessarine::store
