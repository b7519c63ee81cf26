// The temporary files of PNG files being written, kept in a fixed table so that a signal that
// ends the process (Ctrl-C, kill, a hang-up) can remove them before it does.
#pragma once

#include <cstdint>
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
// Lets them be handled on the calling thread again.
void unblockEndingSignals();

// A helper process that writes a recorded temporary itself (ffmpeg writing a video). Call
// beginHelperStart, with the ending signals blocked on the calling thread, before the
// temporary is created and the helper started, then recordHelperProcess with its process id
// (on Windows its process handle), or 0 when it did not start. From then on an ending signal
// first ends the helper and waits for it, and only then removes the temporaries, so that the
// helper cannot create or write its file again once it is removed. Once an ending signal is
// being handled, beginHelperStart waits for the process to end, as createTemporary does.
void beginHelperStart();
void recordHelperProcess(std::intptr_t process);
// For a thread that finds its helper gone: when an ending signal is being handled (which ends
// the helper), waits for the process to end instead of saying that the helper failed.
void waitIfEnding();
// The helper has ended (call while it can still be waited for: its id stays its own until it
// is reaped); an ending signal leaves it alone from now on.
void forgetHelperProcess();
