/*
 * Carries out the store's file operations through the wide-character Windows API. Each
 * WindowsFileSystem method here first turns its UTF-8 path into wide text with widen(), which also
 * gives long paths their long form; system errors become messages with the path and the system's
 * own text. Open files and locks own their handle through Handle, so early returns and destructors
 * close it. Reads and appends state their position with each call. A lock lasts from lockFile()
 * until its handle closes, and release() also deletes the lock file.
 */
#ifdef _WIN32

#include "store/windowsfilesystem.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <algorithm>
#include <limits>
#include <utility>
#include <windows.h>

namespace tessarine::store {

namespace {

// Wide text to UTF-8 for messages. `length` leaves out any terminator, so the result has none
// either; unpaired surrogates become U+FFFD, and a length of 0 makes the call fail and gives an
// empty string.
std::string narrow(const wchar_t *text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

std::string describe(DWORD error)
{
    wchar_t *buffer = nullptr;
    // The system allocates the buffer and stores its address in `buffer`, hence the cast. No
    // arguments are passed, so inserts such as %1 must be left unexpanded.
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    if (length == 0)
        return "Windows error " + std::to_string(error);
    std::string text = narrow(buffer, int(length));
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text + " (" + std::to_string(error) + ")";
}

Failure systemError(const std::string &what, const std::string &path, DWORD error)
{
    return { what + " " + path + ": " + describe(error) };
}

// Beyond MAX_PATH characters (248 for a folder), only the long form "\\?\C:\..." or "\\?\UNC\server\share\..."
// reaches a file. That form skips the system's clean-up of the path, so separators are made backslashes first;
// relative paths are left as they are.
std::wstring longForm(std::wstring path)
{
    // MAX_PATH is 260, so the folder limit of 248 serves files too: 247 characters stay as they
    // are, 248 take the long form.
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\"))
        return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return L"\\\\?\\" + path;
    // The share's own two backslashes give way to the prefix: \\srv\box\a becomes
    // \\?\UNC\srv\box\a here.
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + path.substr(2);
    return path;
}

// Paths arrive in UTF-8; the wide-character API is the only one that takes every file name.
Result<std::wstring> widen(const std::string &path)
{
    // MultiByteToWideChar() fails on a length of 0, so an empty path is passed on as it is and
    // left for the next call to judge.
    if (path.empty())
        return std::wstring();
    if (path.size() > std::size_t(std::numeric_limits<int>::max()))
        return Failure { "Path too long: " + path };
    const int length = int(path.size());
    // The first call only measures. Malformed UTF-8 is an error here, not replaced, so a damaged
    // path cannot turn into the name of another file.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, nullptr, 0);
    if (size <= 0)
        return systemError("Invalid path", path, GetLastError());
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, wide.data(), size);
    return longForm(std::move(wide));
}

// Owns one file handle and closes it once. INVALID_HANDLE_VALUE stands for none, since
// CreateFileW() returns it on failure; copying is barred because two owners would close the same
// handle.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    {
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE take() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void close()
    {
        if (valid())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

Result<void> setEndOfFile(HANDLE handle, std::uint64_t size, const std::string &what, const std::string &path)
{
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = LONGLONG(size);
    if (!SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end))
        return systemError(what, path, GetLastError());
    return {};
}

// Splits a 64-bit offset into its two halves: 0x100000005 gives OffsetHigh 1 and Offset 5.
OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED overlapped {};
    overlapped.Offset = DWORD(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = DWORD(offset >> 32);
    return overlapped;
}

class WindowsFile final : public File {
public:
    WindowsFile(HANDLE handle, std::string path)
        : m_handle(handle)
        , m_path(std::move(path))
    {
    }

    Result<std::uint64_t> size() override
    {
        LARGE_INTEGER size {};
        if (!GetFileSizeEx(m_handle.get(), &size))
            return systemError("Could not read the size of", m_path, GetLastError());
        return std::uint64_t(size.QuadPart);
    }

    // Reads until `into` is full or the file ends, so a shorter result means that the end was
    // reached; an offset at or past the end gives 0.
    Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        std::size_t done = 0;
        while (done < into.size()) {
            // ReadFile() counts in 32 bits, so requests are cut to 1 GiB: a 3 GiB span takes at
            // least three reads.
            const DWORD chunk = DWORD(std::min<std::size_t>(into.size() - done, 1u << 30));
            OVERLAPPED position = at(offset + done);
            DWORD read = 0;
            if (!ReadFile(m_handle.get(), into.data() + done, chunk, &read, &position)) {
                // With an explicit offset, reading at the end of the file fails with
                // ERROR_HANDLE_EOF; that and a read of 0 bytes both count as the end.
                const DWORD error = GetLastError();
                if (error == ERROR_HANDLE_EOF)
                    break;
                return systemError("Could not read", m_path, error);
            }
            if (read == 0)
                break;
            done += read;
        }
        return done;
    }

    // Makes a single write: the result may be less than the size of `bytes`, and the caller must
    // append the rest.
    Result<std::size_t> append(std::span<const std::uint8_t> bytes) override
    {
        // An offset of all ones writes at the end of the file, whatever the file pointer says.
        OVERLAPPED position {};
        position.Offset = 0xFFFFFFFFu;
        position.OffsetHigh = 0xFFFFFFFFu;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu));
        DWORD written = 0;
        if (!WriteFile(m_handle.get(), bytes.data(), chunk, &written, &position))
            return systemError("Could not write", m_path, GetLastError());
        return std::size_t(written);
    }

    Result<void> truncate(std::uint64_t size) override
    {
        return setEndOfFile(m_handle.get(), size, "Could not truncate", m_path);
    }

    // FlushFileBuffers() needs write access, so this fails on a file opened with OpenMode::Read.
    Result<void> sync() override
    {
        if (!FlushFileBuffers(m_handle.get()))
            return systemError("Could not flush", m_path, GetLastError());
        return {};
    }

private:
    Handle m_handle;
    std::string m_path;
};

// Keeps the locked handle until release() or destruction. Destruction alone ends the lock but
// leaves the file on disk.
class WindowsFileLock final : public FileLock {
public:
    WindowsFileLock(HANDLE handle, std::wstring widePath, std::string path)
        : m_handle(handle)
        , m_widePath(std::move(widePath))
        , m_path(std::move(path))
    {
    }

    Result<void> release() override
    {
        // Closing the handle ends the lock. The lock handle does not share deletion, so a process that opened
        // the file meanwhile keeps it from being deleted here, and then locks a file that is still in place.
        m_handle.close();
        if (!DeleteFileW(m_widePath.c_str())) {
            const DWORD error = GetLastError();
            // Neither error is a failure of release(): the file is already gone, or another
            // process has it open.
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_SHARING_VIOLATION)
                return systemError("Could not delete", m_path, error);
        }
        return {};
    }

private:
    Handle m_handle;
    std::wstring m_widePath;
    std::string m_path;
};

// Both kinds count, because longForm() leaves the forward slashes of short paths alone.
bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Where the folders to create begin: after "C:\", "\\server\share\" or "\\?\C:\", which cannot be created.
std::size_t firstCreatable(const std::wstring &path)
{
    std::size_t start = 0;
    if (path.rfind(L"\\\\?\\", 0) == 0)
        start = 4;
    // The index just after the colon: 2 for C:\a, 6 for \\?\C:\a.
    if (path.size() >= start + 2 && path[start + 1] == L':')
        return start + 2;
    if (start == 0 && path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // Skip the server and the share names.
        std::size_t position = 2;
        // For \\srv\box\a, the first pass steps over srv and its separator to 6 and the second
        // over box, so 9 is returned, the separator before a.
        for (int part = 0; part < 2 && position < path.size(); ++part) {
            while (position < path.size() && !isSeparator(path[position]))
                ++position;
            if (part == 0 && position < path.size())
                ++position;
        }
        return position;
    }
    return start;
}

Result<bool> isDirectory(const std::wstring &wide, const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return false;
        return systemError("Could not look for", path, error);
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

Result<void> WindowsFileSystem::createDirectories(const std::string &path)
{
    auto wide = widen(path);
    if (!wide.ok())
        return wide.error();
    const std::wstring &full = wide.value();
    // Access denied is what some existing folders (a drive's root, a share) answer; whether the folder is there in
    // the end decides, and the error stays for the message if it is not.
    DWORD lastError = ERROR_PATH_NOT_FOUND;
    // Each prefix that ends before a separator, and at last the whole path, is created in turn.
    // For C:\a\b the scan starts at 3, creates C:\a at 4 and C:\a\b at 6.
    for (std::size_t position = firstCreatable(full) + 1; position <= full.size(); ++position) {
        if (position != full.size() && !isSeparator(full[position]))
            continue;
        const std::wstring prefix = full.substr(0, position);
        // Doubled or trailing separators and a bare drive root end up here, with nothing new to
        // create.
        if (isSeparator(prefix.back()))
            continue;
        if (!CreateDirectoryW(prefix.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
                return systemError("Could not create folder", narrow(prefix.data(), int(prefix.size())), error);
            if (error == ERROR_ACCESS_DENIED)
                lastError = error;
        }
    }
    // CreateDirectoryW() reports an ordinary file as already existing too, so this check is what
    // tells a folder from a file in its place.
    auto exists = isDirectory(full, path);
    if (!exists.ok())
        return exists.error();
    if (!exists.value())
        return systemError("Could not create folder", path, lastError);
    return {};
}

Result<bool> WindowsFileSystem::fileExists(const std::string &path)
{
    auto wide = widen(path);
    if (!wide.ok())
        return wide.error();
    const DWORD attributes = GetFileAttributesW(wide.value().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return false;
    return systemError("Could not look for", path, error);
}

// Read and Append need the file to exist; Create makes it or empties an existing one. Deletion is
// not shared, so the file cannot be removed or replaced while it is open.
Result<std::unique_ptr<File>> WindowsFileSystem::openFile(const std::string &path, OpenMode mode)
{
    auto wide = widen(path);
    if (!wide.ok())
        return wide.error();
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case OpenMode::Read:
        break;
    case OpenMode::Append:
        access = GENERIC_WRITE;
        break;
    case OpenMode::Create:
        access = GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    }
    // Read and write sharing lets a box keep its read and append handles on one file at the same time. A null
    // security descriptor keeps the handle out of child processes.
    const HANDLE handle = CreateFileW(wide.value().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return systemError("Could not open", path, GetLastError());
    return std::unique_ptr<File>(std::make_unique<WindowsFile>(handle, path));
}

Result<void> WindowsFileSystem::removeFile(const std::string &path)
{
    auto wide = widen(path);
    if (!wide.ok())
        return wide.error();
    if (!DeleteFileW(wide.value().c_str()))
        return systemError("Could not delete", path, GetLastError());
    return {};
}

// Files from openFile() must be closed first, as they do not share deletion. Without
// MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of becoming a copy.
Result<void> WindowsFileSystem::replaceFile(const std::string &from, const std::string &to)
{
    auto wideFrom = widen(from);
    if (!wideFrom.ok())
        return wideFrom.error();
    auto wideTo = widen(to);
    if (!wideTo.ok())
        return wideTo.error();
    if (!MoveFileExW(
            wideFrom.value().c_str(), wideTo.value().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemError("Could not rename " + from + " to", to, GetLastError());
    return {};
}

// Opens, locks, then empties, in that order. On a failure after opening, `handle` closes on
// return, which ends a lock already taken and leaves the file in place.
Result<std::unique_ptr<FileLock>> WindowsFileSystem::lockFile(const std::string &path)
{
    auto wide = widen(path);
    if (!wide.ok())
        return wide.error();
    // OPEN_ALWAYS rather than CREATE_ALWAYS: the file is emptied only once the lock is ours.
    Handle handle(CreateFileW(wide.value().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        return systemError("Could not open lock file", path, GetLastError());
    // Offset 0 and the greatest length cover the file at any size; the range may reach beyond the
    // end, so emptying the file does not disturb the lock.
    OVERLAPPED whole {};
    if (!LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD error = GetLastError();
        // With LOCKFILE_FAIL_IMMEDIATELY, a lock held elsewhere gives this error; without the flag
        // the call would wait for it.
        if (error == ERROR_LOCK_VIOLATION)
            return Failure { "Could not lock " + path + ": the box is open in another process (" + describe(error)
                + ")" };
        return systemError("Could not lock", path, error);
    }
    if (auto emptied = setEndOfFile(handle.get(), 0, "Could not empty lock file", path); !emptied.ok())
        return emptied.error();
    // take() leaves `handle` empty; otherwise its destructor would close the handle on return and
    // drop the lock just taken.
    return std::unique_ptr<FileLock>(std::make_unique<WindowsFileLock>(handle.take(), wide.value(), path));
}

} // namespace tessarine::store

#endif
