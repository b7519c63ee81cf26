// An X server of a test's own: Xvfb on a display number picked here, which it writes back on
// a pipe (-displayfd) once it accepts connections.
#include "own_x_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The descriptor Xvfb writes its display number to.
constexpr int displayDescriptor = 9;

} // namespace

OwnXServer::OwnXServer(const std::vector<std::string> &arguments) {
    // Not the lowest free number, which -displayfd alone would take: tests assume that the
    // low ones (:0, :1, ...) name no server, and xvfb-run -a takes them from 99.
    const int first = 600 + static_cast<int>(getpid() % 300);
    for (int number = first; number < first + 20 && display.empty(); ++number) {
        if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) {
            continue;
        }
        start(number, arguments);
    }
}

void OwnXServer::start(int number, const std::vector<std::string> &arguments) {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) {
        return;
    }
    std::vector<std::string> argv = {"Xvfb", ":" + std::to_string(number), "-displayfd",
                                     std::to_string(displayDescriptor)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const int writeEnd = ends[1];
    const int readEnd = ends[0];
    server = spawnProcess("Xvfb", argv, {}, [writeEnd, readEnd] {
        close(readEnd);
        dup2(writeEnd, displayDescriptor);
        if (writeEnd != displayDescriptor) {
            close(writeEnd);
        }
    });
    close(writeEnd);
    std::string said;
    pollfd ready = {readEnd, POLLIN, 0};
    char c = 0;
    // The number and a line end once it accepts connections; nothing if it fails (the
    // number taken by a server that has just started), whose end closes the pipe.
    while (poll(&ready, 1, 20000) == 1 && read(readEnd, &c, 1) == 1 && c != '\n') {
        said += c;
    }
    close(readEnd);
    if (said == std::to_string(number) && c == '\n') {
        display = ":" + said;
        return;
    }
    killProcess(server);
    removeTree(server.dir);
    server = ChildProcess();
}

OwnXServer::~OwnXServer() {
    // Ended as it expects to be, so that it removes its socket and lock file.
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        waitForExit(server, 5000);
    }
    killProcess(server);
    removeTree(server.dir);
}

bool OwnXServer::running() {
    return server.pid > 0 && waitForExit(server, 0) == -1;
}

std::string OwnXServer::output() const {
    return readWholeFile(server.stderrPath);
}
