// A load of one busy process per core for the benchmark's figures under load, started and
// stopped by the benchmark itself.
#pragma once

#include <sys/types.h>

#include <vector>

// Starts one process per core this process may use that only spins. Each ends by itself after
// limitSeconds, and at once if the benchmark dies first, so no load outlives a run.
std::vector<pid_t> startBusyLoad(unsigned limitSeconds);

// Ends the processes startBusyLoad started and waits for them.
void stopBusyLoad(std::vector<pid_t> &pids);
