// The X display the viewer's window will open, found out before GLUT starts: whether there is
// one, what to say when there is none, and the connection that found out, held until GLUT
// has its own.
#pragma once

#include <string>

// Opens the X display GLUT will open (name, GLUT's -display, or $DISPLAY when name is
// empty) and keeps that connection open until closeDisplayProbe. An X server started
// without -noreset resets when its last client leaves, and refuses connections while it
// does: closed at once, the probe would leave the server without a client just before GLUT
// connects. False when the display cannot be opened, with tried set to the name that could
// not be (empty when DISPLAY is not set). True where there is no X (Windows).
bool openDisplayProbe(const std::string &name, std::string &tried);

// Closes the probe's connection; call once GLUT holds its own.
void closeDisplayProbe();

// Makes the X errors that end the process (a request the server refused, a connection lost)
// say so in one line of the viewer's, as Xlib's own handlers would in several; the status
// stays 1. A request the server does not implement is said and the run goes on, as with
// Xlib's own. Nothing where there is no X.
void reportXErrorsAsTheViewer();

// Why there is no display, for --verbose: "no X display: DISPLAY is not set" or
// "no X display: cannot open 'NAME'".
std::string noDisplayReason(const std::string &tried);

// The one line (no program name, no line end) for a window run without a display: that a
// window needs one, what DISPLAY (or -display) is, and that frames need none when this build
// can draw them without one.
std::string windowNeedsDisplayProblem(const std::string &name, const std::string &tried,
                                      bool framesWithoutDisplay);
