// An X server of a test's own: Xvfb, which says the display number it picked on a pipe
// (-displayfd) once it accepts connections.
#include "own_x_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The descriptor Xvfb writes its display number to.
constexpr int displayDescriptor = 9;

} // namespace

OwnXServer::OwnXServer(const std::vector<std::string> &arguments) {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) {
        return;
    }
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(displayDescriptor)};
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
    std::string number;
    pollfd ready = {readEnd, POLLIN, 0};
    char c = 0;
    // The number and a line end; nothing if the server fails, whose end closes the pipe.
    while (poll(&ready, 1, 20000) == 1 && read(readEnd, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(readEnd);
    if (!number.empty() && c == '\n') {
        display = ":" + number;
    }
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
