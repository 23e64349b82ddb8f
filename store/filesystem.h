#pragma once

#include "store/file.h"
#include "store/filelock.h"
#include "store/result.h"

#include <memory>
#include <string>

namespace tessarine::store {

enum class OpenMode {
    Read, // an existing file, for reading
    Append, // an existing file; every write goes to its end
    Create, // a file created, or emptied if present, for writing
};

// The few file operations the store needs, so that each platform keeps its own rules (separators, locks, durable
// renames) in one place and tests can stop the store after any operation. Paths are UTF-8. Every operation may be
// called from a thread other than the caller's (see FileWorkRunner).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The character that joins a folder and a file name.
    virtual char separator() const = 0;
    // Creates the folder together with any missing parents; an existing folder is fine.
    virtual Result<void> createDirectories(const std::string &path) = 0;
    virtual Result<bool> fileExists(const std::string &path) = 0;
    virtual Result<std::unique_ptr<File>> openFile(const std::string &path, OpenMode mode) = 0;
    virtual Result<void> removeFile(const std::string &path) = 0;
    // Renames `from` over `to`, replacing it, and returns once the rename itself is on the storage device.
    virtual Result<void> replaceFile(const std::string &from, const std::string &to) = 0;
    // Opens `path`, creating it if needed, takes an exclusive lock on the whole file without waiting, and only then
    // empties it. A lock held elsewhere fails at once and leaves the file untouched.
    virtual Result<std::unique_ptr<FileLock>> lockFile(const std::string &path) = 0;
};

} // namespace tessarine::store
