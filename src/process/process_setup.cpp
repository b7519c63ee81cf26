// What the process was handed at start, made safe before anything else runs, and the check
// that standard output really reached its file or pipe.
#include "process/process_setup.h"

#include "base/standard_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// exit runs the exit handlers and the destructors of statics in the reverse order of their
// registration and construction. Registered first thing in main, this one runs after every
// handler registered later and every static constructed later (function-local ones, what the
// libraries set up once running), and before the destructors of the statics constructed
// before main and the shared libraries' own finalisers, none of which writes to standard
// output; when it calls _exit, those never run. _exit, because exit may not be called again
// from an exit handler; standard output has just been flushed and standard error is
// unbuffered.
void checkOutputAtExit() {
    errno = 0;
    const bool flushFailed = std::fflush(stdout) != 0;
    if (flushFailed || std::ferror(stdout) || standardOutputLost()) {
        reportLostOutput(flushFailed ? errno : 0);
        _exit(1);
    }
}

#ifndef _WIN32
// A library that opens a file while descriptor 1 is closed gets 1, and the log printed
// later would be written into that file (an X connection, a driver's device). /dev/null is
// opened the other way round (write-only for input, read-only for output), so that a write
// to a standard stream that was closed fails and is reported like any lost output, rather
// than vanishing.
void openClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        // Without /dev/null (a bare chroot) there is nothing to put in its place.
        if (opened != -1 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}
#endif

// GLUT's options that take a value: given as the last word, GLUT ends the process with a
// message of its own, before the viewer can say what it expects.
const char *const glutValueOptions[] = {"-display", "-geometry"};

} // namespace

bool prepareProcess(int argc, char **argv, std::string &problem) {
#ifndef _WIN32
    openClosedStandardDescriptors();
#endif
#ifdef SIGPIPE
    // The viewer's output is one log at start-up; a reader that has gone must not end the
    // viewer before it has drawn a frame. The write fails with EPIPE and is reported.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::atexit(checkOutputAtExit);
    if (argc < 1 || argv[0] == nullptr) {
        // The window title is argv[0]; a launcher may hand none.
        problem = "no program name in the argument vector";
        return false;
    }
    const char *last = argv[argc - 1];
    for (const char *option : glutValueOptions) {
        if (argc > 1 && std::strcmp(last, option) == 0) {
            problem = std::string("GLUT option ") + option + " needs a value";
            return false;
        }
    }
    return true;
}
