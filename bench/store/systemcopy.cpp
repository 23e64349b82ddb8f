/*
 * Times whole-file copies made by the operating system, so that other copying can be measured
 * against them. Each timing function reads a steady clock, runs its steps in order and returns the
 * elapsed milliseconds; a step that reports failure throws std::runtime_error, and no time comes
 * back. Both platform branches define copyFile, flushFile and durableRename with the same
 * signatures, so the timing functions need no branches of their own. On POSIX the copy and the
 * `cat` run as child processes, whose start-up counts in the result.
 */
#include "systemcopy.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tessarine::store::bench {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

#ifdef _WIN32

std::wstring wide(const std::string &path)
{
    // Reads the path as UTF-8, not in the active code page, so non-ASCII names reach the
    // wide-character calls intact.
    return std::filesystem::u8path(path).wstring();
}

void copyFile(const std::string &from, const std::string &to)
{
    // FALSE lets an existing target be overwritten, so a repeated run does not fail on the last
    // one's copy.
    if (!CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE))
        throw std::runtime_error("CopyFileW failed");
}

void flushFile(const std::string &path)
{
    // FlushFileBuffers() needs a handle with write access, though nothing is written here.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        throw std::runtime_error("FlushFileBuffers failed");
    CloseHandle(handle);
}

void durableRename(const std::string &from, const std::string &to)
{
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::runtime_error("MoveFileExW failed");
}

#else

void runProcess(std::vector<std::string> arguments)
{
    // The pointers lead into the strings of `arguments`, taken by value so that they are writable
    // and outlive the spawn. { "cp", from, to } gives four entries, the last one the null that
    // ends the list.
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program, and returns the error number itself instead of setting errno.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
}

void copyFile(const std::string &from, const std::string &to)
{
    runProcess({ "cp", from, to });
}

void sync(const std::string &path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("fsync of " + path + " failed");
    ::close(fd);
}

void flushFile(const std::string &path)
{
    sync(path, O_RDONLY);
}

void durableRename(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw std::runtime_error("rename failed");
    // A rename changes the folder's entries, not the file, so the folder is what must be synced.
    // `to` needs a folder part: "out/a" syncs "out", while a bare "a" leaves an empty path that
    // cannot be opened.
    sync(std::filesystem::path(to).parent_path().string(), O_RDONLY | O_DIRECTORY);
}

#endif

} // namespace

double timeSystemCopy(const std::string &from, const std::string &to)
{
    const auto start = Clock::now();
    copyFile(from, to);
    return millisecondsSince(start);
}

double timeDurableSystemCopy(const std::string &from, const std::string &to, const std::string &renamedTo)
{
    const auto start = Clock::now();
    copyFile(from, to);
    // The bytes must be on the device before the rename, or a crash could leave the new name on
    // incomplete contents.
    flushFile(to);
    durableRename(to, renamedTo);
    return millisecondsSince(start);
}

#ifndef _WIN32
double timeCat(const std::string &path)
{
    const auto start = Clock::now();
    runProcess({ "cat", path });
    return millisecondsSince(start);
}
#endif

} // namespace tessarine::store::bench
