// The temporary files of PNG files being written, kept in a fixed table so that a signal that
// ends the process (Ctrl-C, kill, a hang-up) can remove them before it does.
#pragma once

#include <cstdio>
#include <string>
#include <system_error>

// Creates (opens for writing, "wb") the temporary file name and records it, so that an ending
// signal removes it. Returns nullptr with errno set when it cannot be created. slot is what
// the other two calls take. Once an ending signal is being handled no file is created: the
// calling thread waits for the process to end.
std::FILE *createTemporary(const std::string &name, int &slot);

// Renames the closed temporary file onto path and forgets it; error is set when the rename
// failed, and the temporary is then removed.
void renameTemporary(int slot, const std::string &name, const std::string &path,
                     std::error_code &error);

// Removes the closed temporary file and forgets it.
void removeTemporary(int slot, const std::string &name);

// From now on SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break and the console's
// closing) remove the recorded temporaries, then end the process by that signal as its
// default action does.
void removeTemporariesOnEndingSignals();

// Keeps the ending signals from being handled on the calling thread, which writes files: the
// handler waits for threads that are creating or renaming a file.
void blockEndingSignals();
