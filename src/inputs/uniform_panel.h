// The panel of the program's own uniforms over the picture in the window: Tab shows and hides
// it; it lists the active uniforms of the program on screen, typed from the program, with the
// ranges their files annotate, and sets them as they are edited. It draws only while shown
// and never into frames written to files; its values outlive a --watch rebuild, and it saves
// them to a uniforms file that --uniforms reads back.
#pragma once

#include <string>
#include <vector>

// The key that shows and hides the panel.
constexpr int panelKey = '\t';

// Start-up, in a window's run: the panel's key is followed from now on; shown: the panel is
// open from the first frame (--panel). savePath is the uniforms file it saves to. Nothing
// that reaches GL is hooked until the panel is first shown.
void setUpUniformPanel(bool shown, const std::string &savePath);

// Shows or hides the panel as its key does (for the benchmark). Needs the window.
void showUniformPanel(bool shown);

// Writes every value the panel shows (numbers, not live values, images or matrices... see the
// file) to path in the uniforms files' own form; false with problem set (one line) when it
// cannot be written. The values of the program on screen, read from GL: call with a context.
bool saveUniformValues(const std::string &path, std::string &problem);

// Sets name to numbers in the program on screen, as an edit in the panel does (it survives a
// rebuild); false with problem set (one line) when the program has no such uniform or the
// numbers do not fit it. For control from outside (OSC).
bool setUniformFromOutside(const std::string &name, const std::vector<double> &numbers,
                           std::string &problem);
