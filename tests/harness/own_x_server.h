// An X server of a test's own (Xvfb on a display number of its own), for tests that
// need a server started in a particular way rather than the shared test display.
#pragma once

#include <string>
#include <vector>

#include "process.h"

class OwnXServer {
  public:
    // Starts Xvfb with the arguments (after the display number) on a free display and waits
    // until it accepts connections; name() is empty if it did not start.
    explicit OwnXServer(const std::vector<std::string> &arguments);
    ~OwnXServer();
    OwnXServer(const OwnXServer &) = delete;
    OwnXServer &operator=(const OwnXServer &) = delete;

    // ":N", for DISPLAY.
    const std::string &name() const { return display; }
    // Whether the server is still running.
    bool running();
    // What the server wrote, for a failure's message.
    std::string output() const;

  private:
    // Starts Xvfb on :number; display stays empty if it did not start.
    void start(int number, const std::vector<std::string> &arguments);
    ChildProcess server;
    std::string display;
};
