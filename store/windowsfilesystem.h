#pragma once

#ifdef _WIN32

#include "store/filesystem.h"

namespace tessarine::store {

// The file-system seam on Windows: paths are joined with a backslash and passed to the wide-character API, lock
// files are guarded by LockFileEx(), handles are not inherited by child processes, and a replace is a MoveFileExW()
// with write-through, which returns only once the rename is on the device.
class WindowsFileSystem final : public FileSystem {
public:
    char separator() const override { return '\\'; }
    Result<void> createDirectories(const std::string &path) override;
    Result<bool> fileExists(const std::string &path) override;
    Result<std::unique_ptr<File>> openFile(const std::string &path, OpenMode mode) override;
    Result<void> removeFile(const std::string &path) override;
    Result<void> replaceFile(const std::string &from, const std::string &to) override;
    Result<std::unique_ptr<FileLock>> lockFile(const std::string &path) override;
};

} // namespace tessarine::store

#endif
