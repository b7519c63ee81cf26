// Runs the real viewer binary as a child process for the end-to-end tests.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// In a child, after fork: NAME=VALUE sets a variable, a bare NAME removes it.
void changeEnvironment(const std::vector<std::string> &extraEnv) {
    // Entries take effect in order, so a later one for the same name wins. Only the first '='
    // splits: "A=b=c" gives A the value "b=c", and "A=" leaves A set but empty.
    for (const std::string &entry : extraEnv) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            unsetenv(entry.c_str());
        } else {
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
}

} // namespace

// Returns as soon as the child is forked. If fork fails, pid is -1, which waitForExit and
// killProcess take as no child.
ChildProcess spawnProcess(const std::string &program, const std::vector<std::string> &argv,
                          const std::vector<std::string> &extraEnv,
                          const std::function<void()> &beforeExec) {
    ChildProcess child;
    child.dir = makeTempDir();
    child.stdoutPath = child.dir + "/stdout";
    child.stderrPath = child.dir + "/stderr";
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &arg : argv) {
        args.push_back(const_cast<char *>(arg.c_str()));
    }
    args.push_back(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        changeEnvironment(extraEnv);
        const int out = open(child.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(child.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // A descriptor that open returned as 1 or 2 already is a standard stream, and closing it
        // would take that stream from the program.
        if (out > STDERR_FILENO) {
            close(out);
        }
        if (err > STDERR_FILENO) {
            close(err);
        }
        // Comes after the redirection, so what it does to the standard streams is what the program
        // gets.
        if (beforeExec) {
            beforeExec();
        }
        execvp(program.c_str(), args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the caller sees exit status 127.
        _exit(127);
    }
    return child;
}

int waitForExit(ChildProcess &child, int timeoutMs,
                const std::function<void(pid_t)> &whileRunning) {
    // Given -1, waitpid would wait for any child of this process.
    if (child.pid <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            // The id is free for reuse once reaped, so it is forgotten here: a later killProcess
            // then does nothing.
            child.pid = -1;
            return status;
        }
        // Tested after waitpid, so a time-out of 0 still looks once, which OwnXServer::running
        // relies on. pid stays set for killProcess.
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        if (whileRunning) {
            whileRunning(child.pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Outcome runToEnd(const std::string &program, const std::vector<std::string> &argv,
                 const std::vector<std::string> &extraEnv, int timeoutMs,
                 const std::function<void(pid_t)> &whileRunning) {
    ChildProcess child = spawnProcess(program, argv, extraEnv);
    const int status = waitForExit(child, timeoutMs, whileRunning);
    // The child must be gone before its files are read and their directory removed, or it could
    // still be writing there.
    if (status == -1) {
        killProcess(child);
    }
    // An exit with 3 gives status 768 and exitCode 3 on Linux; a death by signal 9 gives status 9
    // and exitCode -1.
    Outcome outcome{status, status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                    readWholeFile(child.stdoutPath), readWholeFile(child.stderrPath)};
    removeTree(child.dir);
    return outcome;
}

std::string standardErrorOnATerminal(const std::string &program,
                                     const std::vector<std::string> &args, int &exitCode,
                                     const std::vector<std::string> &extraEnv) {
    exitCode = -1;
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        // The harness holds no test framework: the exit code of -1 fails the caller's test,
        // and this text says why.
        return "no pseudo-terminal";
    }
    // ptsname returns a buffer of its own that a later call may overwrite, hence the copy.
    const std::string side = ptsname(terminal);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string &arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, so on Linux the open of side below makes the
        // pseudo-terminal the child's.
        setsid();
        changeEnvironment(extraEnv);
        const int err = open(side.c_str(), O_RDWR);
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(terminal);
        // Unlike execvp in spawnProcess, this does not search PATH: program must be a path.
        execv(program.c_str(), pointers.data());
        _exit(127);
    }
    std::string received;
    char buffer[4096];
    // Only the child opens the terminal's other side, so its end is what makes read fail here. The
    // wait starts anew with each poll.
    pollfd ready = {terminal, POLLIN, 0};
    // Read until the child's end closes the terminal (EIO) or a minute has gone.
    while (poll(&ready, 1, 60000) > 0) {
        const ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<size_t>(count));
    }
    close(terminal);
    // A child that has already ended stays unreaped until waitpid, so the signal leaves its status
    // as it was.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return received;
}

std::string describeWaitStatus(int status) {
    // Comes first because -1 is waitForExit's mark for a time-out, not a status to take apart with
    // the macros.
    if (status == -1) {
        return "did not end in time";
    }
    if (WIFEXITED(status)) {
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "wait status " + std::to_string(status);
}

// Clearing pid makes a second call harmless; without the test, kill would take -1 as every process
// it may signal.
void killProcess(ChildProcess &child) {
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
}

std::string commandOutput(const std::string &command, int *status) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return output;
    }
    char buffer[4096];
    size_t count = 0;
    // Reads to the end before pclose, so a command with much to say is not cut off. Standard error
    // is not captured.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    const int result = pclose(pipe);
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

void writeFile(const std::string &path, const std::string &bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string readWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void removeTree(const std::string &path) {
    std::error_code ignored;
    // A ChildProcess never started has an empty dir. Errors go to ignored rather than being
    // thrown, as destructors call this.
    if (!path.empty()) {
        std::filesystem::remove_all(path, ignored);
    }
}

std::vector<std::string> filesIn(const std::string &dir) {
    std::vector<std::string> names;
    // Lists folders as well as files, without going into them; a dir that cannot be opened throws.
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified, so sorting lets tests compare the list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string makeTempDir() {
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. With TMPDIR=/var/x the pattern is /var/x/sv-test-XXXXXX.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/sv-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy. The
    // directory it makes is open to its owner only.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char *made = mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}
