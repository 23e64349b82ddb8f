// Two processes and one box: the lock file admits one of them.
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"
#include "tempfolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tessarine::store;
using tessarine::Failure;
using tessarine::Result;
using namespace tessarine::store::testing;

namespace {

// What one run of the helper left behind. The exit code stays -1 when the helper could not be
// started, so such a run cannot pass for one of the codes 0 and 3 that the tests expect.
struct HelperRun {
    int exitCode = -1;
    std::string output;
};

// Runs the helper against `folder`. It must finish on its own: one that waits for the lock is killed after ten
// seconds and reported.
#ifdef _WIN32
HelperRun runHelper(const std::string &folder)
{
    HelperRun run;
    // The helper lies beside this test's own executable.
    std::wstring own(32768, L'\0');
    // The call returns the length without the terminating null, so the resize trims the buffer to
    // the path itself.
    own.resize(GetModuleFileNameW(nullptr, own.data(), DWORD(own.size())));
    const std::wstring helper = (std::filesystem::path(own).parent_path() / L"store_lock_helper.exe").wstring();
    // Both paths are quoted because they may contain spaces. The string is not const because
    // CreateProcessW may write to the command line it is given.
    std::wstring command = L"\"" + helper + L"\" \"" + std::filesystem::u8path(folder).wstring() + L"\"";

    SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return run;
    // The pipe was created with both ends inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process {};
    const BOOL started
        = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The child has its own copy by now. While this one stayed open, the read loop below would
    // never see the end of the output.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        run.output = "could not start the helper";
        return run;
    }
    char buffer[512];
    DWORD read = 0;
    // Draining the pipe before waiting keeps a helper with much output from blocking on a full
    // pipe. The loop ends when the last write handle is closed.
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
        run.output.append(buffer, read);
    CloseHandle(readEnd);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        run.output += "[helper still running after 10 s]";
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    run.exitCode = int(exitCode);
    // The helper's standard output is in text mode there: lines end with CR LF.
    std::erase(run.output, '\r');
    return run;
}
#else
HelperRun runHelper(const std::string &folder)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is captured here, so the message the tests compare has to arrive there;
    // standard error stays that of the test.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string program = LOCK_HELPER;
    std::string argument = folder;
    char *argv[] = { program.data(), argument.data(), nullptr };
    pid_t pid = 0;
    // Returns an error number instead of setting errno; zero means the child was started.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    HelperRun run;
    if (spawned != 0) {
        ::close(pipeFds[0]);
        run.output = "could not start the helper";
        return run;
    }
    pollfd readable { pipeFds[0], POLLIN, 0 };
    char buffer[512];
    for (;;) {
        // The ten seconds count anew for each wait. A helper that exits closes its end of the
        // pipe, which also wakes the poll.
        if (::poll(&readable, 1, 10000) <= 0) {
            ::kill(pid, SIGKILL);
            run.output += "[helper still running after 10 s]";
            break;
        }
        // Zero is the end of the output. It can come only because this process closed its own
        // write end right after the spawn.
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.output.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child is reaped in every case. One ended by a signal, such as the kill above, has no
    // exit status and reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
#endif

// One file as seen at a moment. Content and modification time alone would miss some changes: the
// inode tells a file replaced by an identical one, and the change time tells a rewrite whose
// modification time was set back.
struct FileState {
    std::string content;
    std::filesystem::file_time_type modified;
#ifndef _WIN32
    ino_t inode {};
    timespec changed {};
    mode_t mode {};
#endif
    bool operator==(const FileState &o) const
    {
        bool same = content == o.content && modified == o.modified;
#ifndef _WIN32
        same = same && inode == o.inode && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec
            && mode == o.mode;
#endif
        return same;
    }
};

// Everything about the folder's files that a second process could change.
std::map<std::string, FileState> snapshot(const std::filesystem::path &folder)
{
    // Keyed by file name, so comparing two snapshots also shows a file that was added, removed or
    // renamed.
    std::map<std::string, FileState> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        FileState state { std::string(std::istreambuf_iterator<char>(in), {}), entry.last_write_time() };
#ifndef _WIN32
        struct stat status { };
        ::stat(entry.path().c_str(), &status);
        state.inode = status.st_ino;
        state.changed = status.st_ctim;
        state.mode = status.st_mode;
#endif
        files[entry.path().filename().string()] = state;
    }
    return files;
}

// This process, with "myBox" open.
class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store.setFolder(m_folder.path().string());
        // The assertion below needs the callback to have run before openBox returns, which is why
        // the store gets the inline runner.
        m_store.openBox("myBox", [&](Result<std::shared_ptr<Box>> r) { m_box = r.value(); });
        ASSERT_TRUE(m_box);
    }

    TempFolder m_folder;
    NativeFileSystem m_files;
    InlineFileWorkRunner m_runner;
    // Built from the two members above, so they must stay declared before it. Destruction runs in
    // reverse: the box goes first and the folder last.
    BoxStore m_store { m_files, m_runner };
    std::shared_ptr<Box> m_box;
};

} // namespace

TEST_F(TwoProcesses, SecondProcessFailsAtTheLockAndChangesNothing)
{
    // Written before the snapshot, so that this process's own change is already part of it.
    m_box->put("access_token", Value("held"));

    const auto before = snapshot(m_folder.path());
    // The lock file and the data file. Checking the count keeps the later comparison from passing
    // on an empty folder.
    ASSERT_EQ(before.size(), 2u);
    const HelperRun blocked = runHelper(m_folder.path().string());
    EXPECT_EQ(blocked.exitCode, 3) << blocked.output;
#ifdef _WIN32
    // The system's own words for the lock violation (error 33) follow, in the system's language.
    EXPECT_TRUE(blocked.output.starts_with(
        "Could not lock " + m_folder.file("mybox.lock") + ": the box is open in another process ("))
        << blocked.output;
    EXPECT_TRUE(blocked.output.ends_with(" (33))\n")) << blocked.output;
#else
    EXPECT_EQ(blocked.output,
        "Could not lock " + m_folder.file("mybox.lock")
            + ": the box is open in another process (Resource temporarily unavailable)\n");
#endif
    EXPECT_TRUE(snapshot(m_folder.path()) == before) << "the failed open changed a file";

    // Once this process closes the box, the other one gets in.
    m_box->close();
    // The same helper and folder as before, so the earlier refusal came from the open box and not
    // from the setup.
    const HelperRun admitted = runHelper(m_folder.path().string());
    EXPECT_EQ(admitted.exitCode, 0) << admitted.output;
    EXPECT_EQ(admitted.output, "opened\n");
}

TEST_F(TwoProcesses, LockIsNotInheritedByChildProcesses)
{
#ifdef _WIN32
    GTEST_SKIP() << "looks through /proc/self/fd, which Windows lacks";
#else
    // A child started while the box is open (a browser launched for sign-in) must not keep the box locked.
    const std::string fdFolder = "/proc/self/fd";
    int held = 0;
    int inheritable = 0;
    for (const auto &entry : std::filesystem::directory_iterator(fdFolder)) {
        const int fd = std::stoi(entry.path().filename().string());
        std::error_code error;
        // Each entry links to the file its descriptor has open. The descriptor may be gone by now,
        // so an error skips the entry instead of throwing.
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // The kernel reports resolved paths, so the match relies on the folder's path containing
        // no symbolic links.
        if (error || target.parent_path() != m_folder.path())
            continue;
        ++held;
        // A descriptor without the close-on-exec flag would survive into a program started by this
        // process.
        if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0)
            ++inheritable;
    }
    // Without this count, the check below would also pass if the loop had matched no descriptor at
    // all.
    EXPECT_EQ(held, 3) << "the lock file and the data file's two handles";
    EXPECT_EQ(inheritable, 0);
#endif
}
