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
// Waits for the child to end; returns its wait status, or -1 on time-out.
int waitForExit(ChildProcess &child, int timeoutMs);
// A wait status in words: "exited with status 1", "ended by signal 9", "did not end in time"
// (-1).
std::string describeWaitStatus(int status);
// Ends a child that is still running (SIGKILL) and reaps it.
void killProcess(ChildProcess &child);
// Runs a shell command; returns what it wrote to standard output and sets its exit status.
std::string commandOutput(const std::string &command, int *status);
std::string readWholeFile(const std::string &path);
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
