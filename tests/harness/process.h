// Runs the real viewer binary as a child process for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    // Holds the two output files; removeTree(dir) when done with them.
    std::string dir;
    std::string stdoutPath;
    std::string stderrPath;
};

// Starts program (a path, or a name looked up in PATH) with argv (argv[0] as given, which
// becomes the window title) and the environment changes: NAME=VALUE sets a variable, a bare
// NAME removes it. Standard output and error go to files. beforeExec, when given, runs in the
// child just before the program starts, to hand it odd standard streams (it may use
// async-signal-safe calls only).
ChildProcess spawnProcess(const std::string &program, const std::vector<std::string> &argv,
                          const std::vector<std::string> &extraEnv = {},
                          const std::function<void()> &beforeExec = {});
// Waits for the child to end; returns its wait status, or -1 on time-out. whileRunning, when
// given, is called with the child's id every few milliseconds until then (to read what /proc
// says of it, say).
int waitForExit(ChildProcess &child, int timeoutMs,
                const std::function<void(pid_t)> &whileRunning = {});
// How a program run to its end went.
struct Outcome {
    int status = -1;   // the wait status, -1 if it did not end in time (it was killed then)
    int exitCode = -1; // -1 unless it exited
    std::string out;
    std::string err;
};
// Runs program (argv as spawnProcess takes it) to its end, or kills it after timeoutMs;
// whileRunning as waitForExit takes it.
Outcome runToEnd(const std::string &program, const std::vector<std::string> &argv,
                 const std::vector<std::string> &extraEnv, int timeoutMs,
                 const std::function<void(pid_t)> &whileRunning = {});
// Runs program with args (after argv[0], the program itself) on a pseudo-terminal of its own
// as standard error, standard output to /dev/null, with the environment changes spawnProcess
// takes; returns what it wrote on the terminal, read until the program's end closes it or a
// minute has gone, and sets exitCode (-1 unless it exited; with no pseudo-terminal to be had,
// -1 and that said as the text). The program is killed before it
// is waited for, so a program still running then cannot hang the test.
std::string standardErrorOnATerminal(const std::string &program,
                                     const std::vector<std::string> &args, int &exitCode,
                                     const std::vector<std::string> &extraEnv = {});
// A wait status in words: "exited with status 1", "ended by signal 9", "did not end in time"
// (-1).
std::string describeWaitStatus(int status);
// Ends a child that is still running (SIGKILL) and reaps it.
void killProcess(ChildProcess &child);
// Runs a shell command; returns what it wrote to standard output and sets its exit status.
std::string commandOutput(const std::string &command, int *status);
std::string readWholeFile(const std::string &path);
// Writes bytes as the whole of the file at path (UTF-8), replacing what it held.
void writeFile(const std::string &path, const std::string &bytes);
// A fresh directory under the system's temporary directory.
std::string makeTempDir();
void removeTree(const std::string &path);
// The names of the entries of a folder, sorted.
std::vector<std::string> filesIn(const std::string &dir);

// A fresh temporary directory, removed with everything in it at the end of the scope.
class TempDir {
  public:
    TempDir() : path(makeTempDir()) {}
    ~TempDir() { removeTree(path); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string path;
};
