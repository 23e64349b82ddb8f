#include "faultyfilesystem.h"

#include "filebytes.h"

#include <filesystem>

namespace tessarine::store::testing {

class FaultyFile final : public File {
public:
    FaultyFile(FaultyFileSystem &owner, std::unique_ptr<File> real, std::string path)
        : owner_(owner)
        , real_(std::move(real))
        , path_(std::move(path))
    {
    }

    Result<std::uint64_t> size() override
    {
        if (!owner_.admit("size", path_))
            return FaultyFileSystem::stoppedError();
        return real_->size();
    }

    Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        if (!owner_.admit("readAt", path_))
            return FaultyFileSystem::stoppedError();
        return real_->readAt(offset, into);
    }

    Result<std::size_t> append(std::span<const std::uint8_t> bytes) override
    {
        if (!owner_.admit("append", path_))
            return FaultyFileSystem::stoppedError();
        if (owner_.failAppends_)
            return StoreError { "Could not write " + path_ + ": injected failure" };
        if (owner_.shortAppend_) {
            bytes = bytes.first(std::min(bytes.size(), *owner_.shortAppend_));
            owner_.shortAppend_.reset();
        }
        return real_->append(bytes);
    }

    Result<void> truncate(std::uint64_t size) override
    {
        if (!owner_.admit("truncate", path_))
            return FaultyFileSystem::stoppedError();
        return real_->truncate(size);
    }

    Result<void> sync() override
    {
        if (!owner_.admit("sync", path_))
            return FaultyFileSystem::stoppedError();
        auto synced = real_->sync();
        if (synced.ok())
            owner_.durable_[path_] = readFileBytes(path_);
        return synced;
    }

private:
    FaultyFileSystem &owner_;
    std::unique_ptr<File> real_;
    std::string path_;
};

class FaultyFileLock final : public FileLock {
public:
    FaultyFileLock(FaultyFileSystem &owner, std::unique_ptr<FileLock> real, std::string path)
        : owner_(owner)
        , real_(std::move(real))
        , path_(std::move(path))
    {
    }

    Result<void> release() override
    {
        if (!owner_.admit("release", path_))
            return FaultyFileSystem::stoppedError();
        return real_->release();
    }

private:
    FaultyFileSystem &owner_;
    std::unique_ptr<FileLock> real_;
    std::string path_;
};

FaultyFileSystem::FaultyFileSystem(FileSystem &real, const std::string &folder)
    : real_(real)
{
    // What is already there counts as safely on the device.
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            durable_[entry.path().string()] = readFileBytes(entry.path().string());
    }
}

bool FaultyFileSystem::admit(const std::string &operation, const std::string &path)
{
    if (stopped())
        return false;
    ++operations_;
    journal_.push_back(operation + " " + path);
    return true;
}

void FaultyFileSystem::losePendingWrites()
{
    for (const auto &[path, content] : durable_) {
        if (std::filesystem::exists(path))
            writeFileBytes(path, content);
    }
}

Result<void> FaultyFileSystem::createDirectories(const std::string &path)
{
    if (!admit("createDirectories", path))
        return stoppedError();
    return real_.createDirectories(path);
}

Result<bool> FaultyFileSystem::fileExists(const std::string &path)
{
    if (!admit("fileExists", path))
        return stoppedError();
    return real_.fileExists(path);
}

Result<std::unique_ptr<File>> FaultyFileSystem::openFile(const std::string &path, OpenMode mode)
{
    if (!admit("openFile", path))
        return stoppedError();
    auto file = real_.openFile(path, mode);
    if (!file.ok())
        return file.error();
    // A file just created or emptied holds nothing that would survive a power cut until it is synced.
    if (mode == OpenMode::Create)
        durable_[path] = {};
    return std::unique_ptr<File>(std::make_unique<FaultyFile>(*this, std::move(file).value(), path));
}

Result<void> FaultyFileSystem::removeFile(const std::string &path)
{
    if (!admit("removeFile", path))
        return stoppedError();
    auto removed = real_.removeFile(path);
    if (removed.ok())
        durable_.erase(path);
    return removed;
}

Result<void> FaultyFileSystem::replaceFile(const std::string &from, const std::string &to)
{
    if (!admit("replaceFile", from))
        return stoppedError();
    auto replaced = real_.replaceFile(from, to);
    if (replaced.ok()) {
        // The file moves with whatever of it had reached the device.
        durable_[to] = std::move(durable_[from]);
        durable_.erase(from);
    }
    return replaced;
}

Result<std::unique_ptr<FileLock>> FaultyFileSystem::lockFile(const std::string &path)
{
    if (!admit("lockFile", path))
        return stoppedError();
    auto lock = real_.lockFile(path);
    if (!lock.ok())
        return lock.error();
    return std::unique_ptr<FileLock>(std::make_unique<FaultyFileLock>(*this, std::move(lock).value(), path));
}

} // namespace tessarine::store::testing
