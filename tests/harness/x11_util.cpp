// X11 helpers shared by the in-process GL tests, the end-to-end tests and the screenshot
// tool: finding a viewer's window, reading its pixels back, typing keys into it.
#include "x11_util.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Read from the steady clock, so a change of the system's time can't lengthen or shorten a wait.
// The number only means something when compared with another from here.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The one-argument form that std::count_if can call; it takes isBlack's default tolerance, so (9,
// 0, 0) is lit and (8, 8, 8) is not.
bool isLit(Rgb c) {
    return !isBlack(c);
}

// The process behind a window, as the X server knows its client; GLUT sets no
// _NET_WM_PID, so the window's own properties cannot tell.
bool pidOfWindow(Display *display, Window window, pid_t *pid) {
    XResClientIdSpec spec;
    // The X-Resource extension finds a client from the id of a resource it owns, so the window's
    // own id is enough.
    spec.client = window;
    spec.mask = XRES_CLIENT_ID_PID_MASK;
    long count = 0;
    XResClientIdValue *values = nullptr;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) != Success) {
        return false;
    }
    bool found = false;
    for (long i = 0; i < count && !found; ++i) {
        const pid_t owner = XResGetClientPid(&values[i]);
        // An answer that holds no pid reads as -1. *pid is written only for a positive one, and
        // stays as it was when the function returns false.
        if (owner > 0) {
            *pid = owner;
            found = true;
        }
    }
    XResClientIdsDestroy(count, values);
    return found;
}

// Depth-first search below parent, which is not tested itself; 0 when nothing matches. The tree
// can change between these requests, so the caller keeps an XErrorsNoted in scope around the whole
// search.
Window findWindowOfPid(Display *display, Window parent, pid_t pid) {
    Window root = 0;
    Window parentOut = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) {
        return 0;
    }
    Window result = 0;
    for (unsigned int i = 0; i < count && result == 0; ++i) {
        pid_t owner = 0;
        XWindowAttributes attributes;
        XTextProperty name;
        // A process can own windows besides the one it shows: wine keeps hidden and 1 x 1
        // helper windows, all without a title, and shows a window untitled before it is
        // ready. GLUT names its window before it maps it.
        if (pidOfWindow(display, children[i], &owner) && owner == pid &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && XGetWMName(display, children[i], &name)) {
            // Only the presence of a name matters here, but XGetWMName allocates its text, which
            // has to be freed.
            XFree(name.value);
            result = children[i];
        } else {
            // Under a window manager the client window sits inside a frame.
            result = findWindowOfPid(display, children[i], pid);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

// Windows can change size or go away between two requests about them (wine's windows do
// both as they are shown, and a viewer's go when it exits), and Xlib's default handler would
// end the test process over the error. While one of these is in scope, an error is noted
// instead; the requests it covers answer "no window" or "no picture".
bool xRequestFailed = false;
int noteXError(Display * /*display*/, XErrorEvent * /*error*/) {
    xRequestFailed = true;
    return 0;
}
class XErrorsNoted {
  public:
    explicit XErrorsNoted(Display *display)
        : display(display), previous(XSetErrorHandler(noteXError)) {
        // Xlib sends requests in batches and errors come back later. Errors of requests made
        // before this scope arrive during this sync, with the noting handler already in place, and
        // are then wiped so that they don't count against the scope.
        XSync(display, False);
        xRequestFailed = false;
    }
    ~XErrorsNoted() {
        // Collects the last errors of the scope while they are still only noted; with the handler
        // put back first, a late one would reach the previous handler.
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    // A copy would put the previous handler back a second time, possibly in the middle of another
    // scope.
    XErrorsNoted(const XErrorsNoted &) = delete;
    XErrorsNoted &operator=(const XErrorsNoted &) = delete;
    // Whether a request since the start has failed (waits for the server's answers).
    bool failed() const {
        XSync(display, False);
        return xRequestFailed;
    }

  private:
    Display *display;
    XErrorHandler previous;
};

// Scales one colour field of a pixel to 0..255. With the 5-bit mask 0xf800, shift is 11 and max is
// 31, so a field of 16 gives 16 * 255 / 31 = 131. An 8-bit field comes out unchanged.
int channel(unsigned long pixel, unsigned long mask) {
    // Without a set bit in the mask, the loop below would find nothing to stop at, and max would
    // be a zero divisor.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

std::string rgbText(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Pairs pixels by index and stops at the end of the shorter image, without looking at the sizes; a
// caller to whom these matter compares them itself.
int differingBeyondRounding(const Image &a, const Image &b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const Rgb p = a.pixels[i];
        const Rgb q = b.pixels[i];
        // Adds one per pixel however many channels differ: 100 against 101 passes as rounding, 100
        // against 102 counts.
        count += std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1;
    }
    return count;
}

bool isBlack(Rgb c, int tolerance) {
    return c.r <= tolerance && c.g <= tolerance && c.b <= tolerance;
}

// Relative to the other channels, so that a dark shade of red passes too: (130, 60, 60) is
// reddish, (120, 60, 60) is not, being exactly twice.
bool isReddish(Rgb c) {
    return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b;
}

// Fixed limits, stricter than isReddish: a half-bright (0, 150, 0) fails although (150, 0, 0)
// passes there.
bool isGreenish(Rgb c) {
    return c.g > 200 && c.r < 40 && c.b < 40;
}

int countLit(const Image &image) {
    return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(), isLit));
}

Box litBox(const Image &image) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!isLit(image.at(x, y))) {
                continue;
            }
            // A negative left means no lit pixel so far. Rows are scanned from the top, so the
            // first lit pixel settles top, and bottom is simply the latest lit row. Lit pixels at
            // (5, 2) and (3, 4) give {3, 2, 5, 4}.
            if (box.left < 0) {
                box = {x, y, x, y};
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = y;
        }
    }
    return box;
}

// Both edges count, hence the 1: a box from 137 to 378 is 242 pixels wide.
int width(const Box &box) {
    return box.right - box.left + 1;
}
int height(const Box &box) {
    return box.bottom - box.top + 1;
}

bool samePixels(const Image &a, const Image &b) {
    // Has to come first: std::equal takes b's length on trust and reads as many pixels from it as
    // a has.
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    return std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(),
                      [](Rgb p, Rgb q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
}

Window waitForWindowOfPid(Display *display, pid_t pid, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    // Searches at least once, even with a time-out of 0.
    do {
        Window window = 0;
        {
            // Kept in a block of its own, so that this scope has ended before waitViewable opens
            // another.
            const XErrorsNoted errors(display);
            window = findWindowOfPid(display, DefaultRootWindow(display), pid);
            if (errors.failed()) {
                window = 0; // a window went away during the search: search again
            }
        }
        // Asks again with no waiting, since the window found may have been unmapped or destroyed
        // in the meantime; if so, the search starts over.
        if (window != 0 && waitViewable(display, window, 0)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (nowMs() < deadline);
    return 0;
}

bool waitViewable(Display *display, Window window, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    const XErrorsNoted errors(display);
    for (;;) {
        XWindowAttributes attributes;
        // Asked before the deadline is looked at, so a time-out of 0 means a single check. A
        // window that no longer exists fails here until the time is up, and the answer is false.
        if (XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable) {
            return true;
        }
        if (nowMs() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string windowTitle(Display *display, Window window) {
    const XErrorsNoted errors(display);
    // Read whole: XFetchName stops at 32 KiB.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *name = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so 1 << 20 of them allow 4 MiB. A missing property
    // still returns Success, but with no data of format 8, and the title stays empty.
    if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 1L << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &name) == Success &&
        name != nullptr) {
        if (format == 8) {
            // Copied by count, not up to a zero byte; the bytes are kept in whatever encoding the
            // property has.
            title.assign(reinterpret_cast<const char *>(name), count);
        }
        XFree(name);
    }
    return title;
}

Box windowGeometry(Display *display, Window window) {
    const XErrorsNoted errors(display);
    XWindowAttributes attributes;
    Window child = 0;
    int x = -1;
    int y = -1;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to the root's coordinates. A 500 x 500 window at
    // (100, 50) gives {100, 50, 599, 549}; a failed request gives the box of all -1.
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        return {};
    }
    return {x, y, x + attributes.width - 1, y + attributes.height - 1};
}

Image grabWindow(Display *display, Window window) {
    Image image;
    const XErrorsNoted errors(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return image;
    }
    XImage *ximage = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // XGetImage fails if the window has shrunk or been unmapped since its size was read. The
    // caller then gets an empty image, never a partly filled one.
    if (ximage == nullptr || errors.failed()) {
        if (ximage != nullptr) {
            XDestroyImage(ximage);
        }
        return image;
    }
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // XGetPixel deals with the image's byte order and depth, leaving only the colour masks
            // to apply.
            const unsigned long pixel = XGetPixel(ximage, x, y);
            image.pixels[static_cast<size_t>(y) * image.width + x] = {
                channel(pixel, ximage->red_mask), channel(pixel, ximage->green_mask),
                channel(pixel, ximage->blue_mask)};
        }
    }
    XDestroyImage(ximage);
    return image;
}

void unmapWindow(Display *display, Window window) {
    const XErrorsNoted errors(display);
    XUnmapWindow(display, window);
    XSync(display, False);
}

void clickWindow(Display *display, Window window) {
    const Box geometry = windowGeometry(display, window);
    // XTest moves the pointer in screen coordinates, -1 standing for the screen it is on. The move
    // comes first because a button event has no position of its own.
    XTestFakeMotionEvent(display, -1, (geometry.left + geometry.right) / 2,
                         (geometry.top + geometry.bottom) / 2, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// The server keeps the button held until the matching call with down false, across any pointer
// moves in between.
void pressFirstButton(Display *display, bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
}

void movePointer(Display *display, Window window, int x, int y) {
    const Box geometry = windowGeometry(display, window);
    XTestFakeMotionEvent(display, -1, geometry.left + x, geometry.top + y, CurrentTime);
    XSync(display, False);
}

void dragPointer(Display *display, Window window, int button, int fromX, int fromY, int toX,
                 int toY, bool shift, int steps) {
    const Box geometry = windowGeometry(display, window);
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    // Shift goes down before the button and up after it, so that both button events carry the
    // modifier.
    if (shift) {
        XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    }
    XTestFakeMotionEvent(display, -1, geometry.left + fromX, geometry.top + fromY, CurrentTime);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    XSync(display, False);
    for (int step = 1; step <= steps; ++step) {
        // Multiplied before dividing, so the last step lands exactly on the target: from 10 to 35
        // in 10 steps gives 12, 15, 17 and so on up to 35.
        const int x = fromX + (toX - fromX) * step / steps;
        const int y = fromY + (toY - fromY) * step / steps;
        XTestFakeMotionEvent(display, -1, geometry.left + x, geometry.top + y, CurrentTime);
        XSync(display, False);
        // One move at a time, as a hand makes them; the viewer may take each in its own turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
    if (shift) {
        XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    }
    XSync(display, False);
}

void turnWheel(Display *display, Window window, int x, int y, int notches) {
    movePointer(display, window, x, y);
    // One notch is a press and a release of the button, so -3 clicks button 5 three times. With 0
    // the pointer is moved and nothing is clicked.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XSync(display, False);
}

void resizeWindow(Display *display, Window window, int width, int height) {
    const XErrorsNoted errors(display);
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    const long long deadline = nowMs() + 5000;
    for (;;) {
        XWindowAttributes attributes;
        // The request's failure is tested first, as the attributes are not filled in then. The
        // wait ends the same way for a window gone, the size reached or 5 seconds passed, and the
        // caller isn't told which.
        if (!XGetWindowAttributes(display, window, &attributes) ||
            (attributes.width == width && attributes.height == height) || nowMs() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void typeKey(Display *display, Window window, const char *keysymName, bool shift) {
    const XErrorsNoted errors(display);
    // XTest keys name no window and go to whichever has the focus. Setting it fails on a window
    // that isn't viewable, and that error is only noted.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    // Takes X's name of a keysym, such as "Escape". The result is a physical key: "a" and "A"
    // share one, so a capital needs shift set.
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    if (shift) {
        XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) {
        XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    }
    XSync(display, False);
}

void pressKey(Display *display, Window window, const char *keysymName, bool down) {
    const XErrorsNoted errors(display);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    // A key pressed here stays down in the server until a second call with down false.
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
}

void requestClose(Display *display, Window window) {
    const XErrorsNoted errors(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs: the protocol's atom, then a timestamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. It is only a
    // request, and this returns without waiting for the window to close.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
