/*
 * Carries out the store's file work through POSIX calls and turns a failing call's errno into a
 * Failure naming the action and the path. PosixFileSystem opens descriptors and hands them to a
 * PosixFile or PosixFileLock, which owns them through a Descriptor until it is destroyed. Locking
 * rests on two halves that must stay in step: release() deletes the lock file before closing it,
 * and lockFile() checks after locking that the path still leads to the file it locked.
 */
#ifndef _WIN32

#include "store/posixfilesystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessarine::store {

namespace {

// Data and lock files belong to the user alone: the data file holds the sign-in token.
constexpr mode_t privateFileMode = 0600;

Failure systemError(const std::string &what, const std::string &path, int error)
{
    return { what + " " + path + ": " + std::system_category().message(error) };
}

// Owns one descriptor, with -1 standing for none. It cannot be copied, because two owners would
// close the same number twice, and the second close could hit a file opened in between.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { close(); }

    int get() const { return m_fd; }
    // Gives the descriptor up without closing it; the caller must close it from then on.
    int take() { return std::exchange(m_fd, -1); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Starts over when a signal interrupts open(). The mode counts only when O_CREAT is among the
// flags.
int openRetrying(const std::string &path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Syncing a file does not cover its name, which is kept in the folder, so a rename needs the
// folder synced as well.
Result<void> syncFolder(const std::string &folder)
{
    Descriptor fd(openRetrying(folder, O_RDONLY | O_DIRECTORY));
    if (fd.get() < 0)
        return systemError("Could not open folder", folder, errno);
    if (::fsync(fd.get()) != 0)
        return systemError("Could not sync folder", folder, errno);
    return {};
}

class PosixFile final : public File {
public:
    PosixFile(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }

    Result<std::uint64_t> size() override
    {
        struct stat status { };
        if (::fstat(m_fd.get(), &status) != 0)
            return systemError("Could not read the size of", m_path, errno);
        return std::uint64_t(status.st_size);
    }

    // pread() may return less than asked, so this reads on until `into` is full or the file ends.
    // Asking for 100 bytes at offset 50 of an 80-byte file returns 30.
    Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::pread(m_fd.get(), into.data() + done, into.size() - done, off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return systemError("Could not read", m_path, errno);
            if (n == 0)
                break;
            done += std::size_t(n);
        }
        return done;
    }

    // Makes a single successful write(), which may take only part of `bytes`; the caller has to
    // compare the returned count with the size.
    Result<std::size_t> append(std::span<const std::uint8_t> bytes) override
    {
        ssize_t n;
        do
            n = ::write(m_fd.get(), bytes.data(), bytes.size());
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return systemError("Could not write", m_path, errno);
        return std::size_t(n);
    }

    Result<void> truncate(std::uint64_t size) override
    {
        int result;
        do
            result = ::ftruncate(m_fd.get(), off_t(size));
        while (result != 0 && errno == EINTR);
        if (result != 0)
            return systemError("Could not truncate", m_path, errno);
        return {};
    }

    Result<void> sync() override
    {
        if (::fsync(m_fd.get()) != 0)
            return systemError("Could not sync", m_path, errno);
        return {};
    }

private:
    Descriptor m_fd;
    std::string m_path;
};

class PosixFileLock final : public FileLock {
public:
    PosixFileLock(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }

    Result<void> release() override
    {
        // Unlinking while the lock is still held means that a process which opened the old file and then gets
        // its lock sees that the path no longer leads to it, and starts over (see lockFile).
        Result<void> result;
        // A file already gone counts as deleted. Another error is kept rather than returned at
        // once, so that the descriptor is still closed and the lock given up.
        if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
            result = systemError("Could not delete", m_path, errno);
        m_fd.close();
        return result;
    }

private:
    Descriptor m_fd;
    std::string m_path;
};

} // namespace

Result<void> PosixFileSystem::createDirectories(const std::string &path)
{
    // Creates each parent in turn: "/a/b" gives "/a", then "/a/b". The search starts at index 1 to
    // pass over a leading slash, and the last round, where `end` is npos, takes the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return systemError("Could not create folder", prefix, errno);
        if (end == std::string::npos)
            break;
    }
    // mkdir() reports EEXIST for a plain file too, so only this test shows that the path is a
    // folder.
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return systemError("Could not create folder", path, errno);
    if (!S_ISDIR(status.st_mode))
        return systemError("Could not create folder", path, ENOTDIR);
    return {};
}

Result<bool> PosixFileSystem::fileExists(const std::string &path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0)
        return true;
    // Only ENOENT means no; another error, such as a folder that may not be searched, is reported
    // instead of passing for a missing file.
    if (errno == ENOENT)
        return false;
    return systemError("Could not look for", path, errno);
}

Result<std::unique_ptr<File>> PosixFileSystem::openFile(const std::string &path, OpenMode mode)
{
    int flags = 0;
    switch (mode) {
    case OpenMode::Read:
        flags = O_RDONLY;
        break;
    // Without O_CREAT a missing file is an error, not a new empty one. O_APPEND puts each write at
    // the file's current end, even after truncate() moved it.
    case OpenMode::Append:
        flags = O_WRONLY | O_APPEND;
        break;
    case OpenMode::Create:
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    const int fd = openRetrying(path, flags, privateFileMode);
    if (fd < 0)
        return systemError("Could not open", path, errno);
    return std::unique_ptr<File>(std::make_unique<PosixFile>(fd, path));
}

Result<void> PosixFileSystem::removeFile(const std::string &path)
{
    if (::unlink(path.c_str()) != 0)
        return systemError("Could not delete", path, errno);
    return {};
}

// rename() puts the new file in place in one step, so `to` never names a half-written mix. When
// syncing the folder fails, the rename has already happened.
Result<void> PosixFileSystem::replaceFile(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return systemError("Could not rename " + from + " to", to, errno);
    const std::size_t slash = to.rfind('/');
    // The folder is "." for "box", "/" for "/box" and "/a" for "/a/box".
    return syncFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash));
}

Result<std::unique_ptr<FileLock>> PosixFileSystem::lockFile(const std::string &path)
{
    // The holder deletes the lock file before giving the lock up, so a lock won on a file that has meanwhile left its
    // path is worthless: try again on whatever the path leads to now. Each retry means another process closed the
    // box in between; a handful is plenty.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // No O_TRUNC: the file is emptied only once the lock is ours, so a failed attempt changes nothing.
        Descriptor fd(openRetrying(path, O_WRONLY | O_CREAT, privateFileMode));
        if (fd.get() < 0)
            return systemError("Could not open lock file", path, errno);
        // LOCK_NB makes flock() fail with EWOULDBLOCK instead of waiting for the holder.
        int locked;
        do
            locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // Saved first, because building the message could change errno.
            const int error = errno;
            if (error == EWOULDBLOCK)
                return Failure { "Could not lock " + path + ": the box is open in another process ("
                    + std::system_category().message(error) + ")" };
            return systemError("Could not lock", path, error);
        }
        // Device and inode together identify a file, so these two tell whether the locked file is
        // still the one at the path. Each `continue` below destroys `fd`, which drops the useless
        // lock before the next attempt.
        struct stat held { };
        struct stat named { };
        if (::fstat(fd.get(), &held) != 0)
            return systemError("Could not examine lock file", path, errno);
        if (::stat(path.c_str(), &named) != 0) {
            if (errno == ENOENT)
                continue;
            return systemError("Could not examine lock file", path, errno);
        }
        if (held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            continue;
        if (::ftruncate(fd.get(), 0) != 0)
            return systemError("Could not empty lock file", path, errno);
        // take() empties `fd`, so its destructor does not close the descriptor and lose the lock
        // just won.
        return std::unique_ptr<FileLock>(std::make_unique<PosixFileLock>(fd.take(), path));
    }
    return Failure { "Could not lock " + path + ": it kept being deleted by other processes" };
}

} // namespace tessarine::store

#endif
