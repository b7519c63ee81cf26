// The clock of the window's animation: the frame counter and the seconds that @seconds counts,
// which Space stops and '.' steps one frame on while stopped.
#pragma once

// Whether the clock stands still: frameCount, @frame, @seconds and the spin stay as they are
// while frames go on being drawn.
bool clockPaused();
// Space: stops a running clock, starts a stopped one where it stood.
void toggleClockPause();
// '.': while the clock stands still, one frame on: frameCount + 1, and a sixtieth of a second
// (the frame of --fps's default) on the seconds. Does nothing while it runs.
void stepClock();
// Seconds since the clock was first read (@seconds counts from the first frame), without the
// time it stood still, with the steps.
double clockSeconds();
// Starts the seconds at the first frame, whether or not anything reads them then.
void startClock();
