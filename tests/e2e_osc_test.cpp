// Control from outside over OSC on the real binary: messages from a real client (liblo's
// oscsend) over loopback change the picture and save it, a bad message is said once with its
// address, and a port in use ends the run before the window with one line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"

namespace {

// A UDP socket bound to a free port of the loopback address; the port is free again once the
// socket is closed.
struct BoundPort {
    int fd = -1;
    int port = 0;
    BoundPort() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    void close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~BoundPort() { close(); }
    BoundPort(const BoundPort &) = delete;
    BoundPort &operator=(const BoundPort &) = delete;
};

void oscSend(int port, const std::vector<std::string> &message) {
    std::string command = "oscsend 127.0.0.1 " + std::to_string(port);
    for (const std::string &word : message) {
        command += " '" + word + "'";
    }
    int status = -1;
    commandOutput(command, &status);
    EXPECT_EQ(status, 0) << command;
}

TEST(Osc, MessagesSetUniformsAndSaveTheFrameABadOneIsSaidOnce) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "the Windows build has no OSC yet (no liblo built for it)";
    }
    TempDir dir;
    const std::string frag = dir.path + "/osc.frag";
    writeFile(frag, "#version 120\n"
                    "#pragma parameter level \"Level\" 0.0 0.0 1.0 0.1\n"
                    "uniform float level;\n"
                    "#iUniform vec2 pair = vec2(0.0, 1.0)\n"
                    "void main() { gl_FragColor = vec4(level, pair, 1.0); }\n");
    BoundPort free;
    ASSERT_NE(free.port, 0);
    free.close();
    Viewer viewer({"--osc", std::to_string(free.port), "--size", "64x64", frag});
    ASSERT_TRUE(viewer.waitForWindow());
    oscSend(free.port, {"/uniform/level", "f", "1.0"});
    oscSend(free.port, {"/uniform/pair", "di", "0.5", "0"});
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        const Rgb c = image.at(32, 32);
        return c.r == 255 && c.g == 128 && c.b == 0;
    })) << viewer.standardError();
    // Wrong types and counts, twice each, and an address the viewer has not.
    for (int i = 0; i < 2; ++i) {
        oscSend(free.port, {"/uniform/level", "s", "bright"});
        oscSend(free.port, {"/uniform/pair", "f", "1"});
        oscSend(free.port, {"/uniform/missing", "f", "1"});
        oscSend(free.port, {"/frame/save", "i", "3"});
    }
    const std::string png = dir.path + "/saved.png";
    oscSend(free.port, {"/frame/save", "s", png});
    for (int i = 0; i < 100 && !std::filesystem::exists(png); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(png)) << viewer.standardError();
    EXPECT_EQ(rgbText(centreOf(png)), "255,128,0");
    // The picture is unchanged by the bad messages.
    EXPECT_EQ(rgbText(viewer.grab().at(32, 32)), "255,128,0");
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardError(),
              "shader-viewer: OSC /uniform/level: takes numbers, and argument 1 is of OSC type "
              "'s'; ignored\n"
              "shader-viewer: OSC /uniform/pair: uniform 'pair' is a vec2 (2 numbers), given 1 "
              "number (1); ignored\n"
              "shader-viewer: OSC /uniform/missing: the program has no active uniform 'missing'; "
              "ignored\n"
              "shader-viewer: OSC /frame/save: takes one string, the PNG file's name; ignored\n");
}

TEST(Osc, APortInUseIsOneLineAndStatusOneBeforeTheWindowOpens) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "the Windows build has no OSC yet (no liblo built for it)";
    }
    BoundPort taken;
    ASSERT_NE(taken.port, 0);
    const std::string frag = fixturePath("green.frag");
    const Outcome ran = runBinary({"--osc", std::to_string(taken.port), frag}, {}, 10000);
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_EQ(ran.err, "shader-viewer: cannot listen for OSC on 127.0.0.1 port " +
                           std::to_string(taken.port) + ": Address already in use\n");
    // Under --frames OSC is off: the port is never asked for.
    TempDir dir;
    const Outcome frames = runBinary({"--osc", std::to_string(taken.port), "--frame", "0",
                                      "--output", dir.path + "/f.png", frag});
    EXPECT_EQ(frames.exitCode, 0) << frames.err;
    EXPECT_EQ(frames.err, "shader-viewer: note: --osc is off under --frame\n");
}

} // namespace
