/*
 * Test helpers for the file system and for child processes. TempDir makes a unique directory and
 * removes it, with its contents, on destruction. runProgram spawns a program with stdin on
 * /dev/null and its stdout and stderr on pipes, and merges the given variables into this process's
 * environment. It then collects both streams under a deadline and reaps the child to report its
 * exit code.
 */
#include "tests/support/support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's with a unique suffix in place,
    // which is why the buffer is a writable, null-terminated copy.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrune-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave folders without permissions behind; give them back first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    // The error-code overloads keep the destructor from throwing; whatever cannot be removed stays
    // behind.
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Copies the parent's entries except those whose name an extra entry names, then appends the
// extras that contain '='. So an extra of just "HOME" removes HOME from the child's environment
// without setting it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> all;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra)
            replaced |= x.substr(0, x.find('=')) == name;
        if (!replaced)
            all.push_back(entry);
    }
    for (const std::string& x : extra)
        if (x.find('=') != std::string::npos)
            all.push_back(x);
    return all;
}

// The pointers point into the strings' buffers, so the strings must not change while the pointers
// are used. The trailing null ends the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads both pipes until they close or the deadline passes.
bool drain(int outFd, int errFd, ProgramResult& r, std::chrono::steady_clock::time_point deadline)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        int n = poll(fds, 2, int(left.count()));
        if (n < 0 && errno != EINTR)
            return false;
        for (int i = 0; i < 2; i++) {
            // POLLHUP and POLLERR also lead to a read, and a result of 0 or less closes that side.
            // A closed side gets fd -1, which poll skips.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, size_t(got));
            } else {
                fds[i].fd = -1;
                open--;
            }
        }
    }
    return true;
}

} // namespace

ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& cwd, int timeoutSeconds)
{
    ProgramResult r;
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the child from inheriting the pipe ends. The dup2 actions give it fresh
    // copies on descriptors 1 and 2, which do not carry that flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // Programs started by tests run under the sanitizers of their build;
    // leaks inside system libraries are not ours to report.
    std::vector<std::string> withDefaults = {"LSAN_OPTIONS=suppressions=" KESTRUNE_SOURCE_DIR "/tests/lsan.supp"};
    // A parent LSAN_OPTIONS gives way to this default in mergedEnvironment, while a caller's own
    // entry of that name is appended after the default.
    withDefaults.insert(withDefaults.end(), env.begin(), env.end());
    std::vector<std::string> args = argv, envs = mergedEnvironment(withDefaults);
    std::vector<char*> argp = pointers(args), envp = pointers(envs);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends so that each pipe reaches end of file once the child closes
    // its copy or exits.
    close(outPipe[1]);
    close(errPipe[1]);
    // On a failed spawn, exitCode is left as constructed and err carries the reason.
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        r.err = "cannot start " + args[0] + ": " + std::strerror(rc);
        return r;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    if (!drain(outPipe[0], errPipe[0], r, deadline)) {
        r.timedOut = true;
        kill(pid, SIGKILL);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal reports 128 plus the signal number, so a child killed at the
    // deadline reports 128 + SIGKILL.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string binDir()
{
    return KESTRUNE_BIN_DIR;
}

std::string sourceDir()
{
    return KESTRUNE_SOURCE_DIR;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// A missing file reads as an empty string.
std::string readBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace testing_support
