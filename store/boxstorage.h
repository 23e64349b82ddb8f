#pragma once

#include "store/boxindex.h"
#include "store/file.h"
#include "store/filelock.h"
#include "store/filesystem.h"
#include "store/framespan.h"
#include "store/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessarine::store {

// The files of one open box (data file N.hive read and append handles, the held lock on N.lock) and the file work
// done on them. Its operations block; Box runs them through a FileWorkRunner, one at a time.
class BoxStorage {
public:
    // Compaction reads and writes through buffers of this size.
    static constexpr std::size_t copyBufferSize = 64000;

    struct Opened;

    // Opens box `name` (already lower-cased) in `folder`: creates the folder, takes the lock, settles the data file
    // between N.hive and N.hivec, reads and decodes every frame, and cuts a damaged tail off. Lines for the log are
    // added to `log`. On failure after the lock was taken, everything opened is closed and the lock file deleted.
    static Result<Opened> open(
        FileSystem &files, const std::string &folder, const std::string &name, std::vector<std::string> &log);

    BoxStorage(const BoxStorage &) = delete;
    BoxStorage &operator=(const BoxStorage &) = delete;
    ~BoxStorage();

    // Appends encoded frames with one write and answers the offset of their first byte. A write that fails or comes
    // out short is cut back off, so no partial frame sits in front of later ones.
    Result<std::uint64_t> append(std::span<const std::uint8_t> frames);
    // Copies the given frames, in file order, raw into N.hivec, forces it to storage and renames it over N.hive.
    Result<void> compact(const std::vector<FrameSpan> &frames);
    // Closes the data file's handles, deletes the lock file and gives the lock up.
    Result<void> close();

    const std::string &dataPath() const { return m_dataPath; }
    std::uint64_t writeOffset() const { return m_writeOffset; }

private:
    BoxStorage(FileSystem &files, const std::string &basePath, std::unique_ptr<FileLock> lock);

    Result<void> settleDataFile(std::vector<std::string> &log);
    Result<void> openHandles();
    Result<void> load(BoxIndex &index, std::vector<std::string> &log);
    Result<void> copyFrames(File &target, const std::vector<FrameSpan> &frames);

    FileSystem &m_files;
    std::string m_dataPath;
    std::string m_compactionPath;
    std::unique_ptr<FileLock> m_lock;
    std::unique_ptr<File> m_reader;
    std::unique_ptr<File> m_appender;
    std::uint64_t m_writeOffset = 0;
};

struct BoxStorage::Opened {
    std::unique_ptr<BoxStorage> storage;
    BoxIndex index;
};

} // namespace tessarine::store
