// @keyboard: the window's key events kept as texels and stored in the keyboard's textures.
//
// GLUT gives characters and its own special keys; web pages' key codes name the physical key
// (on a US layout), so a character maps to its key whatever Shift did to it: 'a' and 'A' are
// both 65, '1' and '!' both 49. A held key repeats no press (listenToKeys turns repeats off).
#include "inputs/keyboard_channel.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/run.h"
#include "viewer/keyboard.h"
#include "viewer/scene_state.h"

namespace {

constexpr int keyCount = 256;
constexpr int rows = 3;

struct KeyboardTexture {
    GLuint object = 0;
    GLuint unit = 0;
    bool flip = false;
};

// The keys as texels, and the textures they are stored in.
struct KeyboardChannel {
    unsigned char texels[rows][keyCount] = {};
    std::vector<KeyboardTexture> keyboardTextures;
    // Whether row 1 holds a press the next frame is to show and then forget.
    bool pressesShown = false;
};

KeyboardChannel &channel() {
    return runPart<KeyboardChannel>();
}

void store(const KeyboardTexture &texture) {
    auto &keys = channel();
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int row = 0; row < rows; ++row) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, texture.flip ? rows - 1 - row : row, keyCount, 1,
                        GL_RED, GL_UNSIGNED_BYTE, keys.texels[row]);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE0);
}

void storeAll() {
    auto &keys = channel();
    for (const KeyboardTexture &texture : keys.keyboardTextures) {
        store(texture);
    }
}

void onDown(int key, bool special) {
    auto &keys = channel();
    const int code = browserKeyCode(key, special);
    if (code == 0 || keys.texels[0][code] != 0) {
        return;
    }
    keys.texels[0][code] = 255;
    keys.texels[1][code] = 255;
    keys.texels[2][code] = keys.texels[2][code] != 0 ? 0 : 255;
    keys.pressesShown = true;
    storeAll();
}

void onUp(int key, bool special) {
    auto &keys = channel();
    const int code = browserKeyCode(key, special);
    if (code == 0 || keys.texels[0][code] == 0) {
        return;
    }
    keys.texels[0][code] = 0;
    storeAll();
}

// After a frame on screen: the presses it showed are over.
void afterShownFrame() {
    auto &keys = channel();
    if (!keys.pressesShown) {
        return;
    }
    keys.pressesShown = false;
    std::memset(keys.texels[1], 0, sizeof keys.texels[1]);
    storeAll();
}

// The key codes of the characters that are not letters or digits, on a US layout, with
// Shift and without.
struct CharacterCode {
    char plain;
    char shifted;
    int code;
};

const CharacterCode characterCodes[] = {
    {' ', ' ', 32},  {';', ':', 186},  {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189},
    {'.', '>', 190}, {'/', '?', 191},  {'`', '~', 192}, {'[', '{', 219}, {'\\', '|', 220},
    {']', '}', 221}, {'\'', '"', 222}, {')', ')', 48},  {'!', '!', 49},  {'@', '@', 50},
    {'#', '#', 51},  {'$', '$', 52},   {'%', '%', 53},  {'^', '^', 54},  {'&', '&', 55},
    {'*', '*', 56},  {'(', '(', 57},
};

struct SpecialCode {
    int key;
    int code;
};

const SpecialCode specialCodes[] = {
    {GLUT_KEY_LEFT, 37},    {GLUT_KEY_UP, 38},        {GLUT_KEY_RIGHT, 39},
    {GLUT_KEY_DOWN, 40},    {GLUT_KEY_PAGE_UP, 33},   {GLUT_KEY_PAGE_DOWN, 34},
    {GLUT_KEY_HOME, 36},    {GLUT_KEY_END, 35},       {GLUT_KEY_INSERT, 45},
    {GLUT_KEY_DELETE, 46},  {GLUT_KEY_NUM_LOCK, 144}, {GLUT_KEY_BEGIN, 12},
    {GLUT_KEY_SHIFT_L, 16}, {GLUT_KEY_SHIFT_R, 16},   {GLUT_KEY_CTRL_L, 17},
    {GLUT_KEY_CTRL_R, 17},  {GLUT_KEY_ALT_L, 18},     {GLUT_KEY_ALT_R, 18},
    {GLUT_KEY_SUPER_L, 91}, {GLUT_KEY_SUPER_R, 92},
};

} // namespace

int browserKeyCode(int key, bool special) {
    if (special) {
        if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12) {
            return 112 + key - GLUT_KEY_F1;
        }
        for (const SpecialCode &known : specialCodes) {
            if (known.key == key) {
                return known.code;
            }
        }
        return 0;
    }
    if (key >= 'a' && key <= 'z') {
        return key - 'a' + 65;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return key;
    }
    switch (key) {
    case 8:
    case 9:
    case 13:
    case 27:
        return key;
    case 127:
        return 46;
    default:
        break;
    }
    // Control with a letter types 1 to 26 (8, 9 and 13 are taken above: Backspace, Tab and
    // Enter type them too).
    if (key >= 1 && key <= 26) {
        return key - 1 + 65;
    }
    for (const CharacterCode &known : characterCodes) {
        if (key == known.plain || key == known.shifted) {
            return known.code;
        }
    }
    return 0;
}

GLuint makeKeyboardTexture(GLuint unit, bool flip) {
    auto &keys = channel();
    KeyboardTexture texture;
    texture.unit = unit;
    texture.flip = flip;
    glGenTextures(1, &texture.object);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.object);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, keyCount, rows, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glActiveTexture(GL_TEXTURE0);
    keys.keyboardTextures.push_back(texture);
    store(texture);
    return texture.object;
}

void followKeyboard(bool (*programsRead)()) {
    KeyListener listener;
    listener.down = onDown;
    listener.up = onUp;
    listenToKeys(listener, programsRead);
    addAfterFrame(afterShownFrame);
    std::fputs("shader-viewer: @keyboard: while the program reads it, every key but Esc goes to "
               "the shader (the viewer's own keys are off)\n",
               stderr);
}
