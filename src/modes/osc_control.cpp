// OSC messages over UDP. The socket is the viewer's own, bound to the address asked for:
// Debian's liblo (0.31) binds its UDP servers to every interface whatever address it is
// given, and a port that anyone on the network can set uniforms through is not what
// 127.0.0.1 promises. liblo decodes each packet (lo_message_deserialise).
#include "modes/osc_control.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <fcntl.h>
#include <lo/lo.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "inputs/uniform_panel.h"
#include "base/run.h"
#include "modes/png_writer.h"
#include "viewer/scene_state.h"

namespace {

struct OscState {
    int socket = -1;
    // What was said already, by address and problem: each is said once.
    std::set<std::string> said;
    // The files /frame/save asked for, written from the next frame's picture.
    std::vector<std::string> saves;
};

OscState &oscState() {
    return runPart<OscState>();
}

void sayOnce(const std::string &address, const std::string &problem) {
    const std::string line = "shader-viewer: OSC " + address + ": " + problem;
    if (oscState().said.insert(line).second) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// An argument's number, for the types that carry one; false for the others.
bool numberOf(char type, const lo_arg *argument, double &number) {
    switch (type) {
    case LO_FLOAT:
        number = argument->f;
        return true;
    case LO_DOUBLE:
        number = argument->d;
        return true;
    case LO_INT32:
        number = argument->i;
        return true;
    case LO_INT64:
        number = static_cast<double>(argument->h);
        return true;
    case LO_TRUE:
        number = 1.0;
        return true;
    case LO_FALSE:
        number = 0.0;
        return true;
    default:
        return false;
    }
}

void takeMessage(const std::string &address, lo_message message) {
    const char *types = lo_message_get_types(message);
    lo_arg **arguments = lo_message_get_argv(message);
    const int count = lo_message_get_argc(message);
    const std::string uniformPrefix = "/uniform/";
    if (address.compare(0, uniformPrefix.size(), uniformPrefix) == 0) {
        std::vector<double> numbers;
        for (int i = 0; i < count; ++i) {
            double number = 0.0;
            if (!numberOf(types[i], arguments[i], number)) {
                sayOnce(address, std::string("takes numbers, and argument ") +
                                     std::to_string(i + 1) + " is of OSC type '" + types[i] +
                                     "'; ignored");
                return;
            }
            numbers.push_back(number);
        }
        std::string problem;
        if (numbers.empty()) {
            sayOnce(address, "takes the uniform's numbers, and none was given; ignored");
        } else if (!setUniformFromOutside(address.substr(uniformPrefix.size()), numbers, problem)) {
            sayOnce(address, problem + "; ignored");
        }
        return;
    }
    if (address == "/frame/save") {
        if (count != 1 || types[0] != LO_STRING) {
            sayOnce(address, "takes one string, the PNG file's name; ignored");
            return;
        }
        oscState().saves.emplace_back(&arguments[0]->s);
        return;
    }
    sayOnce(address, "no such address (the viewer takes /uniform/NAME and /frame/save); ignored");
}

// The picture drawn so far this frame, before the panel and the swap.
void writeSaves() {
    OscState &osc = oscState();
    if (osc.saves.empty()) {
        return;
    }
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (const std::string &path : osc.saves) {
        std::string problem;
        if (!writePng(path, pixels.data(), width, height, pngCompressionLevel, problem)) {
            sayOnce("/frame/save", problem);
        }
    }
    osc.saves.clear();
}

// Over the picture in the window, each frame: the messages that came since the last (their
// values show from the next frame), then the frames asked for.
void readMessages() {
    OscState &osc = oscState();
    writeSaves();
    unsigned char packet[65536];
    // A bounded number a frame, so that a flood cannot stop the frames.
    for (int i = 0; i < 256; ++i) {
        const ssize_t size = recv(osc.socket, packet, sizeof packet, 0);
        if (size <= 0) {
            break;
        }
        const char *path = lo_get_path(packet, size);
        const std::string address = path != nullptr ? path : "(no address)";
        int result = 0;
        lo_message message =
            lo_message_deserialise(packet, static_cast<std::size_t>(size), &result);
        if (message == nullptr) {
            sayOnce(address, address == "#bundle" ? "bundles are not taken; ignored"
                                                  : "not an OSC 1.0 message; ignored");
            continue;
        }
        takeMessage(address, message);
        lo_message_free(message);
    }
}

} // namespace

bool listenForOsc(const std::string &address, int port, std::string &problem) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo *found = nullptr;
    const std::string where = address + " port " + std::to_string(port);
    const int looked = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (looked != 0) {
        problem = "cannot listen for OSC on " + where + ": " + gai_strerror(looked);
        return false;
    }
    const int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd < 0 || bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
        const int error = errno;
        freeaddrinfo(found);
        if (fd >= 0) {
            close(fd);
        }
        problem = "cannot listen for OSC on " + where + ": " + std::strerror(error);
        return false;
    }
    freeaddrinfo(found);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    oscState().socket = fd;
    return true;
}

void startOscControl() {
    if (oscState().socket >= 0) {
        addOverScreen(readMessages);
    }
}
