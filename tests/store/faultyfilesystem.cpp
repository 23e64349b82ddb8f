/*
 * Passes file operations on to the real file system through admit(), which counts and journals
 * each one or, once the limit is reached, refuses it, so that the caller gets stoppedError() and
 * the disk stays untouched. Opened files and locks come back in wrappers that report to the same
 * owner, so one limit covers them all. Beside the real files, m_durable keeps the bytes per path
 * that a power cut would leave: sync, create, remove and replace update it, while append and
 * truncate do not. losePendingWrites() then writes those bytes back.
 */
#include "faultyfilesystem.h"

#include "filebytes.h"

#include <filesystem>

namespace tessarine::store::testing {

// Keeps a reference to the file system that opened it, which must therefore outlive it.
class FaultyFile final : public File {
public:
    FaultyFile(FaultyFileSystem &owner, std::unique_ptr<File> real, std::string path)
        : m_owner(owner)
        , m_real(std::move(real))
        , m_path(std::move(path))
    {
    }

    Result<std::uint64_t> size() override
    {
        if (!m_owner.admit("size", m_path))
            return FaultyFileSystem::stoppedError();
        return m_real->size();
    }

    Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        if (!m_owner.admit("readAt", m_path))
            return FaultyFileSystem::stoppedError();
        return m_real->readAt(offset, into);
    }

    Result<std::size_t> append(std::span<const std::uint8_t> bytes) override
    {
        if (!m_owner.admit("append", m_path))
            return FaultyFileSystem::stoppedError();
        // Tested after admit(), so a failed append still counts and is journaled, and before the
        // shortening, which stays armed for a later append.
        if (m_owner.m_failAppends)
            return Failure { "Could not write " + m_path + ": injected failure" };
        if (m_owner.m_shortAppend) {
            // One shot: the limit is cleared once used. The min keeps first() within range when
            // the limit exceeds the append.
            bytes = bytes.first(std::min(bytes.size(), *m_owner.m_shortAppend));
            m_owner.m_shortAppend.reset();
        }
        return m_real->append(bytes);
    }

    Result<void> truncate(std::uint64_t size) override
    {
        if (!m_owner.admit("truncate", m_path))
            return FaultyFileSystem::stoppedError();
        return m_real->truncate(size);
    }

    Result<void> sync() override
    {
        if (!m_owner.admit("sync", m_path))
            return FaultyFileSystem::stoppedError();
        auto synced = m_real->sync();
        // Only a sync that succeeded moves the surviving content forward; the whole file is read
        // back, so earlier appends and truncations are included.
        if (synced.ok())
            m_owner.m_durable[m_path] = readFileBytes(m_path);
        return synced;
    }

private:
    FaultyFileSystem &m_owner;
    std::unique_ptr<File> m_real;
    std::string m_path;
};

class FaultyFileLock final : public FileLock {
public:
    FaultyFileLock(FaultyFileSystem &owner, std::unique_ptr<FileLock> real, std::string path)
        : m_owner(owner)
        , m_real(std::move(real))
        , m_path(std::move(path))
    {
    }

    Result<void> release() override
    {
        if (!m_owner.admit("release", m_path))
            return FaultyFileSystem::stoppedError();
        return m_real->release();
    }

private:
    FaultyFileSystem &m_owner;
    std::unique_ptr<FileLock> m_real;
    std::string m_path;
};

FaultyFileSystem::FaultyFileSystem(FileSystem &real, const std::string &folder)
    : m_real(real)
{
    // What is already there counts as safely on the device.
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            m_durable[entry.path().string()] = readFileBytes(entry.path().string());
    }
}

bool FaultyFileSystem::admit(const std::string &operation, const std::string &path)
{
    // Checked before counting: after 5 operations stopAfter(2) sets the limit to 7, so the sixth
    // and seventh pass and the eighth is refused.
    if (stopped())
        return false;
    ++m_operations;
    m_journal.push_back(operation + " " + path);
    return true;
}

void FaultyFileSystem::losePendingWrites()
{
    for (const auto &[path, content] : m_durable) {
        // Writing would create a missing file, so one that is gone stays gone.
        if (std::filesystem::exists(path))
            writeFileBytes(path, content);
    }
}

Result<void> FaultyFileSystem::createDirectories(const std::string &path)
{
    if (!admit("createDirectories", path))
        return stoppedError();
    return m_real.createDirectories(path);
}

Result<bool> FaultyFileSystem::fileExists(const std::string &path)
{
    if (!admit("fileExists", path))
        return stoppedError();
    return m_real.fileExists(path);
}

Result<std::unique_ptr<File>> FaultyFileSystem::openFile(const std::string &path, OpenMode mode)
{
    if (!admit("openFile", path))
        return stoppedError();
    auto file = m_real.openFile(path, mode);
    if (!file.ok())
        return file.error();
    // A file just created or emptied holds nothing that would survive a power cut until it is synced.
    if (mode == OpenMode::Create)
        m_durable[path] = {};
    return std::unique_ptr<File>(std::make_unique<FaultyFile>(*this, std::move(file).value(), path));
}

Result<void> FaultyFileSystem::removeFile(const std::string &path)
{
    if (!admit("removeFile", path))
        return stoppedError();
    auto removed = m_real.removeFile(path);
    if (removed.ok())
        m_durable.erase(path);
    return removed;
}

Result<void> FaultyFileSystem::replaceFile(const std::string &from, const std::string &to)
{
    if (!admit("replaceFile", from))
        return stoppedError();
    auto replaced = m_real.replaceFile(from, to);
    if (replaced.ok()) {
        // The file moves with whatever of it had reached the device.
        m_durable[to] = std::move(m_durable[from]);
        // If `from` held 100 bytes with 60 synced, `to` would now fall back to those 60, and its
        // former content can no longer return.
        m_durable.erase(from);
    }
    return replaced;
}

Result<std::unique_ptr<FileLock>> FaultyFileSystem::lockFile(const std::string &path)
{
    if (!admit("lockFile", path))
        return stoppedError();
    auto lock = m_real.lockFile(path);
    if (!lock.ok())
        return lock.error();
    return std::unique_ptr<FileLock>(std::make_unique<FaultyFileLock>(*this, std::move(lock).value(), path));
}

} // namespace tessarine::store::testing
