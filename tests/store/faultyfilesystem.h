#pragma once

#include "store/filesystem.h"

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::store::testing {

// Wraps a real file system and counts every operation on it and on the files it opens. It can stop the store at
// any operation, as a crash would, cut appends short, and play a power cut: files go back to what was last forced
// to the device (what they held when the wrapper was made, or at their latest sync).
class FaultyFileSystem final : public FileSystem {
public:
    FaultyFileSystem(FileSystem &real, const std::string &folder);

    std::size_t operations() const { return m_operations; }
    // Each operation that went through, as its name and path ("append /tmp/x/mybox.hive").
    const std::vector<std::string> &journal() const { return m_journal; }
    // Lets `count` more operations through; every one after that fails without touching anything.
    void stopAfter(std::size_t count) { m_limit = m_operations + count; }
    bool stopped() const { return m_operations >= m_limit; }
    // The next append writes only its first `bytes` bytes and reports that.
    void shortenNextAppend(std::size_t bytes) { m_shortAppend = bytes; }
    // Every append fails without writing.
    void failAppends(bool fail) { m_failAppends = fail; }

    // Puts every file back to its content at the last point it was forced to the device.
    void losePendingWrites();

    char separator() const override { return m_real.separator(); }
    Result<void> createDirectories(const std::string &path) override;
    Result<bool> fileExists(const std::string &path) override;
    Result<std::unique_ptr<File>> openFile(const std::string &path, OpenMode mode) override;
    Result<void> removeFile(const std::string &path) override;
    Result<void> replaceFile(const std::string &from, const std::string &to) override;
    Result<std::unique_ptr<FileLock>> lockFile(const std::string &path) override;

private:
    friend class FaultyFile;
    friend class FaultyFileLock;

    // Counts one operation and answers whether it may go ahead.
    bool admit(const std::string &operation, const std::string &path);
    static Failure stoppedError() { return { "Stopped: simulated crash" }; }

    FileSystem &m_real;
    std::size_t m_operations = 0;
    std::size_t m_limit = std::numeric_limits<std::size_t>::max();
    std::optional<std::size_t> m_shortAppend;
    bool m_failAppends = false;
    std::vector<std::string> m_journal;
    // Path -> the content that would survive a power cut.
    std::map<std::string, std::vector<std::uint8_t>> m_durable;
};

} // namespace tessarine::store::testing
