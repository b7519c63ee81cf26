// Adding to a list of listeners, the way every list of them is kept: in the order added, each
// once. A listener already in the list stays where it is, so that an input set up again (a
// test's, a benchmark's) is still heard once.
#pragma once

#include <algorithm>
#include <vector>

template <class Listener> void addOnce(std::vector<Listener> &listeners, Listener listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}
