// Text over the window's picture: a translucent band of lines along its top and a thin red
// border round it, as --watch shows a failed build's messages where the user looks. Drawn
// with GLUT's own bitmap font after the scene, on screen only; while nothing is shown no GL
// call is made for it.
#pragma once

#include <string>
#include <vector>

enum class OverlayText { heading, error, other, source };

struct OverlayLine {
    OverlayText kind;
    std::string text;
    // For a source line: the column (from 1, in bytes of text) to mark with a caret on the row
    // below; 0 for none.
    int caret = 0;
};

// Shows lines from the next frame on, in place of any shown before. Bytes beyond ASCII, which
// the bitmap font lacks, show as '?', one for each UTF-8 character; a tab moves to the next
// multiple of four. Long lines wrap at the window's width; the band takes at most three fifths
// of the window's height, and rows beyond it are left out.
void showMessageOverlay(std::vector<OverlayLine> shownLines);
void hideMessageOverlay();
bool messageOverlayShown();

// Draws the band and the border over the frame in the bound framebuffer, leaving every GL
// state it touches as it found it; does nothing while nothing is shown. Called by drawFrame.
void drawMessageOverlay();
