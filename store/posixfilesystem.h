#pragma once

#ifndef _WIN32

#include "store/filesystem.h"

namespace tessarine::store {

// The file-system seam on POSIX systems: '/' joins paths, flock() guards lock files, every descriptor is opened with
// O_CLOEXEC so no child process inherits a box's lock, and a replace is followed by an fsync() of its folder.
class PosixFileSystem final : public FileSystem {
public:
    char separator() const override { return '/'; }
    Result<void> createDirectories(const std::string &path) override;
    Result<bool> fileExists(const std::string &path) override;
    Result<std::unique_ptr<File>> openFile(const std::string &path, OpenMode mode) override;
    Result<void> removeFile(const std::string &path) override;
    Result<void> replaceFile(const std::string &from, const std::string &to) override;
    Result<std::unique_ptr<FileLock>> lockFile(const std::string &path) override;
};

} // namespace tessarine::store

#endif
