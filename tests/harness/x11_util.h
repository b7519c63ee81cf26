// X11 helpers shared by the in-process GL tests, the end-to-end tests and the screenshot
// tool: finding a viewer's window, reading its pixels back, typing keys into it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Xlib's own names, declared without its header, whose macros (None, Bool, Status...)
// collide with GoogleTest's.
typedef struct _XDisplay Display; // NOLINT(bugprone-reserved-identifier): Xlib's name
typedef unsigned long Window;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Pixels of a window as X shows them, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool empty() const { return pixels.empty(); }
};

// "r,g,b", as an option's value and a message write a colour.
std::string rgbText(Rgb c);
bool isBlack(Rgb c, int tolerance = 8);
// A colour dominated by red, green or blue: that channel bright, the other two low.
bool isReddish(Rgb c);
bool isGreenish(Rgb c);
// Pixels that differ by more than a step of rounding in any channel.
int differingBeyondRounding(const Image &a, const Image &b);
// How many pixels are not black.
int countLit(const Image &image);
// The smallest box holding every lit pixel, edges inclusive; all -1 for a black image.
struct Box {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
};
Box litBox(const Image &image);
// A box's size in pixels, its edges included.
int width(const Box &box);
int height(const Box &box);
// Whether two images are the same size and every pixel agrees exactly.
bool samePixels(const Image &a, const Image &b);

// Waits until the process pid shows a titled window (viewable, with a WM_NAME); 0 on
// time-out.
Window waitForWindowOfPid(Display *display, pid_t pid, int timeoutMs);
// Waits until the window is mapped and viewable.
bool waitViewable(Display *display, Window window, int timeoutMs);
std::string windowTitle(Display *display, Window window);
// Position on the screen and size of the window's drawing area.
Box windowGeometry(Display *display, Window window);
Image grabWindow(Display *display, Window window);
// Takes the window off the screen as a window manager does to iconify it (the test display
// has none to honour GLUT's -iconic), and waits until the server has.
void unmapWindow(Display *display, Window window);

// Clicks the first mouse button in the middle of the window (XTest).
void clickWindow(Display *display, Window window);
// Presses (down) or releases the first mouse button where the pointer is (XTest).
void pressFirstButton(Display *display, bool down);
// Moves the pointer to (x, y) in the window's drawing area, from its top left (XTest).
void movePointer(Display *display, Window window, int x, int y);
// Presses button (1 left, 2 middle, 3 right) at (fromX, fromY) in the window's drawing area,
// moves the pointer to (toX, toY) in steps even moves and releases it there (XTest), with
// Shift held throughout when shift is set.
void dragPointer(Display *display, Window window, int button, int fromX, int fromY, int toX,
                 int toY, bool shift = false, int steps = 10);
// Turns the wheel with the pointer at (x, y): notches away from the user when positive,
// towards the user when negative (X's buttons 4 and 5).
void turnWheel(Display *display, Window window, int x, int y, int notches);
// Gives the window's drawing area a new size, as a window manager does, and waits until the
// server has.
void resizeWindow(Display *display, Window window, int width, int height);
// Types one key as a keyboard would (XTest), with Shift held when shift is set; the window
// gets the input focus first.
void typeKey(Display *display, Window window, const char *keysymName, bool shift = false);
// Presses (down) or releases one key (XTest), the window given the input focus first: a key
// held across frames.
void pressKey(Display *display, Window window, const char *keysymName, bool down);

// Asks the window to close as a window manager does when its close button is pressed: a
// WM_DELETE_WINDOW message.
void requestClose(Display *display, Window window);
