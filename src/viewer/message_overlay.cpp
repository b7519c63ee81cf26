// Text over the window's picture: the band of lines and the red border.
#include "viewer/message_overlay.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <utility>

#include "base/run.h"
#include "viewer/scene_state.h"

namespace {

// GLUT_BITMAP_8_BY_13: every glyph 8 pixels wide, so a row's width is its length times 8.
constexpr int glyphWidth = 8;
constexpr int rowHeight = 15;
// Below the baseline the font's descenders take 2 to 3 pixels.
constexpr int baseline = 4;
constexpr int margin = 6;
constexpr int borderWidth = 2;
constexpr float bandOpacity = 0.75f;

struct Row {
    OverlayText kind;
    bool caret;
    std::string text;
};

struct MessageOverlay {
    bool shown = false;
    std::vector<OverlayLine> lines;
    // The lines cut into rows for the window width they were cut for; cut again only when the
    // width changes, so a frame allocates nothing.
    std::vector<Row> rows;
    int rowsWidth = -1;
};

MessageOverlay &overlay() {
    return runPart<MessageOverlay>();
}

// The text as the bitmap font can draw it, and where in it the byte at caret (from 1) falls
// (0 for none).
std::string printable(const std::string &text, int caret, size_t &caretAt) {
    std::string out;
    caretAt = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (caret > 0 && i == static_cast<size_t>(caret - 1)) {
            caretAt = out.size() + 1;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t') {
            out.append(4 - out.size() % 4, ' ');
        } else if (byte >= 0x80) {
            // A UTF-8 character: its lead byte shows, its continuation bytes do not.
            if ((byte & 0xC0) != 0x80) {
                out += '?';
            }
        } else if (byte < 0x20 || byte == 0x7F) {
            out += '?';
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (caret > 0 && caretAt == 0) {
        // Just past the end, where a missing ';' is reported.
        caretAt = out.size() + 1;
    }
    return out;
}

void cutRows(MessageOverlay &o, int width) {
    std::vector<Row> &rows = o.rows;
    rows.clear();
    o.rowsWidth = width;
    const size_t columns =
        static_cast<size_t>(std::max(1, (width - 2 * margin - borderWidth) / glyphWidth));
    for (const OverlayLine &line : o.lines) {
        size_t caretAt = 0;
        const std::string text = printable(line.text, line.caret, caretAt);
        size_t start = 0;
        do {
            // Cut after the last space that fits, when there is one in the row's second half;
            // otherwise mid-word.
            size_t end = std::min(text.size(), start + columns);
            if (end < text.size() && line.kind != OverlayText::source) {
                const size_t space = text.rfind(' ', end);
                if (space != std::string::npos && space > start + columns / 2) {
                    end = space + 1;
                }
            }
            rows.push_back({line.kind, false, text.substr(start, end - start)});
            // The caret on the row below the piece that holds its column.
            if (caretAt > start && (caretAt <= end || (end == text.size() && caretAt == end + 1))) {
                rows.push_back({line.kind, true, std::string(caretAt - start - 1, ' ') + '^'});
            }
            start = end;
        } while (start < text.size());
    }
}

void colourOf(const Row &row) {
    if (row.caret) {
        glColor3f(0.45f, 1.0f, 0.45f);
        return;
    }
    switch (row.kind) {
    case OverlayText::heading:
        glColor3f(1.0f, 1.0f, 1.0f);
        break;
    case OverlayText::error:
        glColor3f(1.0f, 0.55f, 0.5f);
        break;
    case OverlayText::other:
        glColor3f(1.0f, 0.85f, 0.4f);
        break;
    case OverlayText::source:
        glColor3f(0.85f, 0.85f, 0.85f);
        break;
    }
}

// The rectangle from corner (x0, y0) to corner (x1, y1), in pixels from the bottom left.
void rectangle(int x0, int y0, int x1, int y1) {
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

} // namespace

void showMessageOverlay(std::vector<OverlayLine> shownLines) {
    MessageOverlay &o = overlay();
    o.lines = std::move(shownLines);
    o.rowsWidth = -1;
    o.shown = true;
}

void hideMessageOverlay() {
    MessageOverlay &o = overlay();
    o.shown = false;
    o.lines.clear();
    o.rows.clear();
}

bool messageOverlayShown() {
    return overlay().shown;
}

void drawMessageOverlay() {
    MessageOverlay &o = overlay();
    if (!o.shown) {
        return;
    }
    const std::vector<Row> &rows = o.rows;
    // The drawing's size, which the reshape callback made the window's.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    if (width != o.rowsWidth) {
        cutRows(o, width);
    }
    const int fitting = std::max(1, (height * 3 / 5 - 2 * margin) / rowHeight);
    const int count = std::min(static_cast<int>(rows.size()), fitting);
    const int bandBottom = height - borderWidth - 2 * margin - count * rowHeight;

    // The fixed function draws the text: the user's program, current or not, is put back.
    GLint program = 0;
    const bool glslAvailable = scene().glslAvailable;
    if (glslAvailable) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glUseProgram(0);
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit a pixel, from the bottom left.
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, bandOpacity);
    rectangle(0, bandBottom, width, height);
    glDisable(GL_BLEND);
    for (int i = 0; i < count; ++i) {
        const Row &row = rows[static_cast<size_t>(i)];
        colourOf(row);
        glRasterPos2i(borderWidth + margin,
                      height - borderWidth - margin - (i + 1) * rowHeight + baseline);
        glutBitmapString(GLUT_BITMAP_8_BY_13,
                         reinterpret_cast<const unsigned char *>(row.text.c_str()));
    }
    glColor3f(0.9f, 0.1f, 0.1f);
    rectangle(0, 0, width, borderWidth);
    rectangle(0, height - borderWidth, width, height);
    rectangle(0, 0, borderWidth, height);
    rectangle(width - borderWidth, 0, width, height);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    if (glslAvailable) {
        glUseProgram(static_cast<GLuint>(program));
    }
}
