// What each live value is, one row a source (live_sources.cpp): the name a setting writes
// ("@seconds"), the uniform types it may be sent to, what messages say it gives and what
// --check says reaches a convention's input of another type. The rows make no GL call, so
// that the uniforms' syntax (and its fuzz target) links them without GL; how each value is
// computed each frame is uniform_sources.cpp's, one row a source there too.
#pragma once

#include <string>

// The values the viewer computes itself, written "@NAME". The order is the order in which
// messages list the names.
enum class LiveSource {
    none,
    frame,      // the frame counter, the value of time
    seconds,    // seconds since the first frame
    resolution, // the drawing's size in pixels
    mouse,      // the pointer's last position, in pixels from the bottom left (or, for a vec4,
                // the position while a button is held and where the press began)
    date,       // year, month, day, seconds since midnight
    modelView,  // the fixed-function matrices and light, taken at the draw
    projection,
    mvp,
    normalMatrix,
    lightPosition, // light 0's position in eye coordinates
    model,         // the spin: model to world coordinates
    view,          // the camera: world to eye coordinates
    camera,        // the eye's position in world coordinates
    light,         // light 0's position in world coordinates
    identity,      // the identity matrix of any square size
    modelInverse,  // the inverses of the matrices above
    viewInverse,
    projectionInverse,
    modelViewInverse,
    mvpInverse,
    modelCamera, // the eye's position in the model's own coordinates (@modelinverse applied)
    modelLight,  // light 0's position in the model's own coordinates
    delta,       // seconds since the frame before
    frameRate,   // frames a second
    // Fed without options in fragment-only mode, for the conventions' own inputs; no @NAME.
    siteDate,           // year, month counted from 0, day, seconds since midnight
    mouseFraction,      // the pointer, 0 to 1 across the drawing
    surfaceSize,        // a surface of height 1 with the drawing's aspect: (width / height, 1)
    channel0Resolution, // the size of the image iChannel0 reads in the pass drawn (z = 1)
    channel1Resolution,
    channel2Resolution,
    channel3Resolution,
    // Not a source: their number, which the tables of sources are checked against.
    count,
};

// A convention's input of a type other than the one its note is written for: what reaches it.
struct LiveFedAs {
    // GL's name of the type (a GLenum); 0 for none.
    unsigned int type;
    const char *text;
    // Said after the note ("the frame number as a float") rather than instead of it.
    bool afterNote;
};

struct LiveSourceKind {
    LiveSource source;
    // As a setting writes it, "@seconds"; null for none and the conventions' own.
    const char *name;
    // The uniform types (GLenum) it may be sent to, its full value narrowed to each; 0 ends.
    unsigned int fits[4];
    // What it gives, as messages say: "a float", "a vec3 or a vec4".
    const char *gives;
    LiveFedAs fedAs[2];
};

// The row of source.
const LiveSourceKind &liveSourceKind(LiveSource source);

// "@seconds" for LiveSource::seconds; "" for none and the conventions' own.
const char *liveSourceName(LiveSource source);
// The source written word ("@seconds"); false for a word that names none.
bool liveSourceNamed(const std::string &word, LiveSource &source);

// Whether a source's value fits a uniform of type (a GLenum), and what it gives ("a float",
// "a mat4", "a vec3 or a vec4"). A source's type follows the declaration where the meaning is
// clear: @frame to a float, an int or a uint, @camera to a vec3 or a vec4 (w = 1).
bool liveSourceFits(LiveSource source, unsigned int type);
const char *liveSourceGives(LiveSource source);
