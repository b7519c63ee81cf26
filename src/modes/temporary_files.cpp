// The temporary files of PNG files being written, kept in a fixed table so that a signal that
// ends the process (Ctrl-C, kill, a hang-up) can remove them before it does.
//
// The handler may only make async-signal-safe calls, so it cannot take a lock or look at a
// std::string: each slot holds a copy of the name in a fixed buffer and an atomic state. The
// handler first sets `ending`, then removes every file whose slot is in use. A writer sets its
// slot's state before it looks at `ending` and creates the file only if the handler has not
// begun; the handler waits for slots between those two steps (and for renames under way), so
// no temporary is created or renamed behind its back, and a finished file is never removed.
#include "modes/temporary_files.h"

#include "base/utf8_path.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

enum SlotState : int {
    freeSlot,
    // Claimed by a writer, which copies the name in: no file yet.
    claimed,
    // The writer is about to create the file, or is creating it.
    creating,
    // The file exists under the name.
    inUse,
    // The writer is renaming or removing the file.
    busy,
    // The handler has removed the file; the slot is never used again.
    removed,
};

// More than the encoders of any machine (one per core but one); a writer that finds no free
// slot, or a name too long for one, writes its file unrecorded.
constexpr int slotCount = 256;
constexpr size_t nameBytes = 4096;

struct Slot {
    std::atomic<int> state{freeSlot};
    char name[nameBytes];
};

// At file scope, not in the run: the handler of an ending signal reads these, and may touch
// nothing but lock-free atomics and the names beside them (the run's parts are made and found
// through allocations and locks, and an encoder's thread writes here too). A process has one
// set of temporaries whatever run it is in.
Slot slots[slotCount];
std::atomic<bool> ending{false};

// The helper process that writes a temporary of its own, and whether it is being started; at
// file scope for the handler, as above.
enum HelperState : int { noHelper, helperStarting, helperRunning };
std::atomic<int> helperState{noHelper};
std::atomic<std::intptr_t> helperProcess{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<std::intptr_t>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

// A thread that may not touch the file system any more waits for the process to end.
[[noreturn]] void waitForTheEnd() {
    for (;;) {
#ifdef _WIN32
        Sleep(INFINITE);
#else
        pause();
#endif
    }
}

void shortSleep() {
#ifdef _WIN32
    Sleep(1);
#else
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
#endif
}

// Ends the helper and waits for it: killed, it writes nothing more. Async-signal-safe: kill
// and waitpid (TerminateProcess and WaitForSingleObject on Windows).
void endHelper() {
    for (int waited = 0; waited < 1000 && helperState.load() == helperStarting; ++waited) {
        shortSleep();
    }
    if (helperState.load() != helperRunning) {
        return;
    }
    const std::intptr_t process = helperProcess.load();
#ifdef _WIN32
    const HANDLE handle = reinterpret_cast<HANDLE>(process);
    TerminateProcess(handle, 1);
    WaitForSingleObject(handle, 5000);
#else
    const auto pid = static_cast<pid_t>(process);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
#endif
}

// Removes every recorded temporary. Async-signal-safe: atomics, nanosleep and unlink.
void removeRecordedTemporaries() {
    ending.store(true);
    endHelper();
    for (Slot &slot : slots) {
        // A writer creating or renaming a file is done within a few milliseconds; a
        // second bounds the wait should one be stopped in a debugger.
        for (int waited = 0; waited < 1000; ++waited) {
            const int state = slot.state.load();
            if (state != creating && state != busy) {
                break;
            }
            shortSleep();
        }
        int expected = inUse;
        if (slot.state.compare_exchange_strong(expected, removed)) {
#ifdef _WIN32
            std::remove(slot.name);
#else
            unlink(slot.name);
#endif
        }
    }
}

int claimSlot(const std::string &name) {
    if (name.size() >= nameBytes) {
        return -1;
    }
    for (int i = 0; i < slotCount; ++i) {
        int expected = freeSlot;
        if (slots[i].state.compare_exchange_strong(expected, claimed)) {
            std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
            return i;
        }
    }
    return -1;
}

// The writer is done with the file (renamed or removed): the slot is free again, unless the
// handler has taken it, and then the process is ending.
void releaseSlot(int slot) {
    if (slot >= 0) {
        slots[slot].state.store(freeSlot);
    }
}

// Marks the slot busy for a rename or removal; false if the handler has removed the file.
bool beginChange(int slot) {
    if (slot < 0) {
        return true;
    }
    int expected = inUse;
    return slots[slot].state.compare_exchange_strong(expected, busy);
}

#ifdef _WIN32
// Runs on a thread of its own, which the console starts. Returning FALSE hands the event to
// the next handler, the default one, which ends the process as Ctrl-C always does.
BOOL WINAPI onConsoleEvent(DWORD /*event*/) {
    removeRecordedTemporaries();
    return FALSE;
}
#else
const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onEndingSignal(int signal) {
    removeRecordedTemporaries();
    // The default action, once the handler returns: the signal is blocked until then.
    std::signal(signal, SIG_DFL);
    raise(signal);
}
#endif

} // namespace

std::FILE *createTemporary(const std::string &name, int &slot) {
    slot = claimSlot(name);
    if (slot >= 0) {
        slots[slot].state.store(creating);
        if (ending.load()) {
            slots[slot].state.store(freeSlot);
            waitForTheEnd();
        }
    }
    std::FILE *file = std::fopen(name.c_str(), "wb");
    const int openErrno = errno;
    if (slot >= 0) {
        if (file != nullptr) {
            slots[slot].state.store(inUse);
        } else {
            releaseSlot(slot);
            slot = -1;
        }
    }
    errno = openErrno;
    return file;
}

void renameTemporary(int slot, const std::string &name, const std::string &path,
                     std::error_code &error) {
    if (!beginChange(slot)) {
        waitForTheEnd();
    }
    std::filesystem::rename(filePath(name), filePath(path), error);
    if (error) {
        std::remove(name.c_str());
    }
    releaseSlot(slot);
}

void removeTemporary(int slot, const std::string &name) {
    if (!beginChange(slot)) {
        waitForTheEnd();
    }
    std::remove(name.c_str());
    releaseSlot(slot);
}

void removeTemporariesOnEndingSignals() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : endingSignals) {
        // A signal ignored when the process started stays ignored (nohup, a background job
        // of a shell without job control).
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
#endif
}

namespace {

void maskEndingSignals(bool block) {
#ifdef _WIN32
    (void)block;
#else
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) {
        sigaddset(&set, signal);
    }
    pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
#endif
}

} // namespace

void blockEndingSignals() {
    maskEndingSignals(true);
}

void unblockEndingSignals() {
    maskEndingSignals(false);
}

void beginHelperStart() {
    helperState.store(helperStarting);
    if (ending.load()) {
        helperState.store(noHelper);
        waitForTheEnd();
    }
}

void recordHelperProcess(std::intptr_t process) {
    helperProcess.store(process);
    helperState.store(process != 0 ? helperRunning : noHelper);
}

void waitIfEnding() {
    if (ending.load()) {
        waitForTheEnd();
    }
}

void forgetHelperProcess() {
    helperState.store(noHelper);
    helperProcess.store(0);
}
