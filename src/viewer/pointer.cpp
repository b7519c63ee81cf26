// The window's pointer, handed to every part that listens.
#include "viewer/pointer.h"

// For GLUT_DOWN and GLUT_UP only: the window's events pass the buttons' states on as GLUT's.
#include <GL/freeglut.h>

#include <algorithm>
#include <vector>

#include "base/run.h"
#include "viewer/window_events.h"

namespace {

// Fans each window event out to the registered listeners, unless one of them has claimed the
// button being held. onButton settles the claim at a press and drops it at that button's release;
// onDrag follows it in between, and onMove ignores it. listenToPointer hooks these three functions
// to the window one by one, as listeners that need them arrive.
struct PointerListeners {
    std::vector<PointerListener> listeners;
    // The listener that took the press of the button held now, and that button; -1 when none.
    int taker = -1;
    // Set together with taker but not reset with it: it means something only while taker is 0 or
    // more.
    int takenButton = -1;
};

PointerListeners &pointerListeners() {
    return runPart<PointerListeners>();
}

void onButton(int button, int state, int x, int y) {
    PointerListeners &pointer = pointerListeners();
    // Takers are asked only while no press is claimed; a second button pressed meanwhile goes
    // straight to the present taker.
    if (state == GLUT_DOWN && pointer.taker < 0) {
        for (std::size_t i = 0; i < pointer.listeners.size(); ++i) {
            const PointerListener &listener = pointer.listeners[i];
            if (listener.takes != nullptr && listener.takes(button, x, y)) {
                // An index rather than a pointer, since a listener added later may move the
                // vector's storage; listeners are only ever appended, so it stays valid.
                pointer.taker = static_cast<int>(i);
                pointer.takenButton = button;
                break;
            }
        }
    }
    if (pointer.taker >= 0) {
        const PointerListener listener = pointer.listeners[static_cast<std::size_t>(pointer.taker)];
        // If button 0 was claimed, button 2 may go down and up without ending the claim; only
        // button 0's release does. The listener is already picked out above, so it still hears
        // that release.
        if (state == GLUT_UP && button == pointer.takenButton) {
            pointer.taker = -1;
        }
        if (listener.button != nullptr) {
            listener.button(button, state, x, y);
        }
        return;
    }
    for (const PointerListener &listener : pointer.listeners) {
        if (listener.button != nullptr) {
            listener.button(button, state, x, y);
        }
    }
}

// A drag event names no button, so the claim made at the press is all that tells whose drag it is.
void onDrag(int x, int y) {
    const PointerListeners &pointer = pointerListeners();
    if (pointer.taker >= 0) {
        const PointerListener &listener =
            pointer.listeners[static_cast<std::size_t>(pointer.taker)];
        if (listener.drag != nullptr) {
            listener.drag(x, y);
        }
        return;
    }
    for (const PointerListener &listener : pointer.listeners) {
        if (listener.drag != nullptr) {
            listener.drag(x, y);
        }
    }
}

void onMove(int x, int y) {
    for (const PointerListener &listener : pointerListeners().listeners) {
        if (listener.move != nullptr) {
            listener.move(x, y);
        }
    }
}

// Whether a listener already has a function of one of the kinds asked for.
bool anyListens(bool buttons, bool drags, bool moves) {
    const std::vector<PointerListener> &listeners = pointerListeners().listeners;
    return std::any_of(listeners.begin(), listeners.end(), [&](const PointerListener &listener) {
        return (buttons && listener.button != nullptr) || (drags && listener.drag != nullptr) ||
               (moves && listener.move != nullptr);
    });
}

} // namespace

void listenToPointer(const PointerListener &listener) {
    std::vector<PointerListener> &listeners = pointerListeners().listeners;
    // A part that starts following the pointer again hears each event once still.
    if (std::any_of(listeners.begin(), listeners.end(), [&](const PointerListener &known) {
            // takes is not compared: a listener that differs only there counts as known, and the
            // one added first keeps its own takes.
            return known.button == listener.button && known.drag == listener.drag &&
                   known.move == listener.move;
        })) {
        return;
    }
    // Asked before the push_back: afterwards the new listener would find itself, and its kind's
    // callback would never be registered.
    const bool buttons = anyListens(true, false, false);
    const bool drags = anyListens(false, true, false);
    const bool moves = anyListens(false, false, true);
    listeners.push_back(listener);
    const WindowEvents &events = windowEvents();
    if (!buttons && listener.button != nullptr) {
        events.onButton(onButton);
    }
    if (!drags && listener.drag != nullptr) {
        events.onDrag(onDrag);
    }
    if (!moves && listener.move != nullptr) {
        events.onMove(onMove);
    }
}
