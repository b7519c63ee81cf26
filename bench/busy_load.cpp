// A load of one busy process per core for the benchmark's figures under load, started and
// stopped by the benchmark itself.
#include "busy_load.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

std::vector<pid_t> startBusyLoad(unsigned limitSeconds) {
    std::vector<pid_t> pids;
    // The cores this process may run on: fewer than the machine's under taskset or a
    // container's limit.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const long cores =
        sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    for (long i = 0; i < cores; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls here: the parent has GL's threads. SIGALRM's and
            // the parent's death's default actions end the process.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            alarm(limitSeconds);
            volatile unsigned long spins = 0;
            for (;;) {
                spins = spins + 1;
            }
        }
        if (pid > 0) {
            pids.push_back(pid);
        }
    }
    return pids;
}

void stopBusyLoad(std::vector<pid_t> &pids) {
    for (const pid_t pid : pids) {
        kill(pid, SIGKILL);
    }
    for (const pid_t pid : pids) {
        waitpid(pid, nullptr, 0);
    }
    pids.clear();
}
