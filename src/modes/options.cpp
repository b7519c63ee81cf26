// The viewer's own command-line options: the words that begin with "--", wherever they stand
// among GLUT's options and the two shader paths.
//
// Written by hand rather than with getopt_long: the options must be checked before GLUT opens
// the display (so that a usage error needs none), and at that point argv still holds GLUT's
// single-dash options and their values, which getopt_long would reject as unknown short
// options or reorder away from their values.
#include "modes/options.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "base/run.h"
#include "base/source_file.h"
#include "base/utf8_path.h"

#include "inputs/mesh_materials.h"
#include "inputs/texture_sources.h"
#include "inputs/textures.h"
#include "modes/jpeg_writer.h"
#include "modes/video_writer.h"
#include "viewer/up_axis.h"

namespace {

// Turns the command line into one Options record and refuses, before any window or context exists,
// whatever can be judged from the words alone. parseOptions walks argv, tells paths, GLUT's words
// and the viewer's "--" words apart, looks each of the latter up in knownOptions and has
// applyOption store its value, in most of the harder cases through a parser of its own.
// checkCombination then judges the options against each other, while checkModeOptions, which needs
// the finished record, judges them against the number of paths, the stages and the named passes.
// Failures travel the same way throughout: false is returned and problem holds one line for the
// user. pairStages and frameFileName later turn the accepted record into the stages to build and
// the names of the files to write.
const char usage[] = "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n"
                     "       shader-viewer [GLUT options] [OPTIONS] FRAGMENT_SHADER\n";

// Grouped by topic and kept within 80 columns (a test checks both); the manual page is the
// complete reference.
const char help[] =
    "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n"
    "       shader-viewer [GLUT options] [OPTIONS] FRAGMENT_SHADER\n"
    "Draws the teapot with a vertex and a fragment shader, feeding them the uniform\n"
    "float time (the frame number). GLUT's own options (-display NAME, -iconic,\n"
    "-sync, ...) are taken too. The manual page, man shader-viewer, has every\n"
    "option, key and exit status.\n"
    "Keys: f fixed-function pipeline, s shader program, o spin, l light orbit,\n"
    "Space stop or start the clock, . one frame on while stopped, r camera back,\n"
    "c print the camera as --camera, Tab the uniforms' panel, ESC quit. Mouse:\n"
    "left drag turns the view about the target, right drag or the wheel nearer or\n"
    "farther, middle drag or Shift with left drag pans (the pointer is the\n"
    "shader's when it reads @mouse, unless --orbit).\n"
    "With one file, draws it over the whole window (fragment-only mode): a file in\n"
    "the mainImage form gets the shader-sharing sites' inputs declared (iResolution,\n"
    "iTime, iTimeDelta, iFrameRate, iFrame, iMouse, iDate, iChannelTime,\n"
    "iChannelResolution, iSampleRate, iChannel0-3) and a main; those inputs, time,\n"
    "resolution, mouse and backbuffer, and u_time, u_resolution and u_mouse are fed\n"
    "without options.\n"
    "In any shader, #include \"FILE\" is replaced by FILE's text (relative to the\n"
    "file).\n"
    "\n"
    "Viewing:\n"
    "  --mesh FILE|SHAPE\n"
    "                  draw a model instead of the teapot: an OBJ, PLY, STL or glTF\n"
    "                  2.0 file (.obj .ply .stl .gltf .glb), or a shape: teapot,\n"
    "                  sphere, cube, torus, plane, or quad (fills the drawing,\n"
    "                  identity matrices); a word is a shape only if no file of that\n"
    "                  name exists\n"
    "  --own-coordinates\n"
    "                  draw the model file in its own coordinates, neither centred\n"
    "                  nor scaled to the teapot's size, so that a pair's own camera,\n"
    "                  light and distances apply unchanged\n"
    "  --camera EYE:TARGET[:UP[:FOV]]\n"
    "                  look from EYE at TARGET, UP upwards (default 0,1,0), each\n"
    "                  x,y,z; FOV in degrees; on screen and in the files (default\n"
    "                  0,0,5:0,0,0)\n"
    "  --up AXIS       turn the model so that its AXIS (x, y, z, -x, -y, -z) is\n"
    "                  upright: --up z for most STL files\n"
    "  --orbit         let the mouse move the camera even when the shader reads\n"
    "                  @mouse\n"
    "  --panel         open the uniforms' panel from the first frame (Tab shows and\n"
    "                  hides it); it saves to the last --uniforms FILE\n"
    "  --osc PORT      take OSC messages on UDP PORT in the window: /uniform/NAME\n"
    "                  with the uniform's numbers sets it, /frame/save FILE writes\n"
    "                  the picture as PNG (off under --frame, --frames, --check)\n"
    "  --osc-bind ADDR the address --osc listens on (default 127.0.0.1)\n"
    "  --depth FUNC    the depth test: less (default), lequal (a skybox at the far\n"
    "                  plane, gl_Position = p.xyww), always or off\n"
    "  --light X,Y,Z[,W]\n"
    "                  hold light 0 at X,Y,Z in eye coordinates instead of the\n"
    "                  orbit (W 0: a direction towards it, W 1 by default)\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "  --              end of the options: every word after it is a path\n"
    "\n"
    "Checking and live editing:\n"
    "  --check         build the pair once, print the compiler's messages as\n"
    "                  FILE:LINE:COLUMN: error: MESSAGE and exit (0 if it links, 1 if\n"
    "                  not)\n"
    "  --watch         rebuild the pair whenever any of its files changes; a pair\n"
    "                  that does not link keeps the last good program on screen,\n"
    "                  its errors shown over the picture until a build links\n"
    "\n"
    "Stages beyond the pair:\n"
    "  --stage [KIND=]FILE\n"
    "                  add a stage to the pair, its kind from FILE's ending: .geom\n"
    "                  .gs .gsh geometry, .tesc .tcs tessellation control, .tese\n"
    "                  .tes tessellation evaluation (also .vert .frag); KIND=FILE\n"
    "                  for another name: vertex, tesscontrol, tessevaluation,\n"
    "                  geometry, fragment (repeatable, one file a stage)\n"
    "  --patch-vertices N\n"
    "                  with a tessellation stage, the vertices of each patch drawn\n"
    "                  (default 3: the model's triangles, the teapot's too)\n"
    "  --tess-levels OUTER[,INNER]\n"
    "                  the levels a tessellation evaluation stage without a control\n"
    "                  stage splits each patch by, 1 to 64 (default 1)\n"
    "\n"
    "Inputs of the shaders:\n"
    "  --uniform NAME=VALUES  set the program's uniform NAME: numbers separated by\n"
    "                  commas (true/false for bool), typed by the program's\n"
    "                  declaration; w=1,2 fills an array from element 0, w[2]=3 one\n"
    "                  element; or a live value: @frame, @seconds, @delta,\n"
    "                  @framerate, @resolution, @mouse, @date, @modelview,\n"
    "                  @projection, @mvp, @normalmatrix, @lightposition, @model,\n"
    "                  @view, @camera, @light, @identity, and the inverses\n"
    "                  @modelinverse, @viewinverse, @projectioninverse,\n"
    "                  @modelviewinverse, @mvpinverse (typed by the declaration),\n"
    "                  @volume (the sound's loudness, a float);\n"
    "                  or an image: @texture FILE, @cubemap PATTERN, @noise3d [SIZE],\n"
    "                  @material KIND (the model's own: diffuse, normal, specular,\n"
    "                  emissive, occlusion, roughness, ambient, shininess; a\n"
    "                  vec3/vec4 takes its colour, a float shininess's exponent;\n"
    "                  without the image, the format's default: white, a flat\n"
    "                  normal, black emission),\n"
    "                  @keyboard (the keys, 256 x 3, for a sampler2D), @audio (the\n"
    "                  sound of --audio, 512 x 2, for a sampler2D; @audio spectrum,\n"
    "                  smoothed or integrated, 512, for a sampler1D); an image's\n"
    "                  sampling after its word: @texture(nearest|linear|mipmap,\n"
    "                  repeat|clamp|mirror, flip) FILE\n"
    "  --uniforms FILE read NAME = VALUES lines from FILE ('#' comments), reread on\n"
    "                  change under --watch; options and files apply in order;\n"
    "                  NAME = @texture FILE and the other images as in --uniform\n"
    "                  (files relative to FILE's folder)\n"
    "  --define NAME[=VALUE]  put #define NAME VALUE in every shader, after #version\n"
    "                  (NAME alone: 1; NAME=: nothing, as a C compiler's -D)\n"
    "  --texture NAME=FILE\n"
    "                  give the image FILE (PNG, JPEG, BMP, TGA, PNM, HDR, GIF, PSD,\n"
    "                  DDS) to the sampler2D or sampler1D (its top row) uniform NAME;\n"
    "                  FILE with {} is a stack of images 0, 1, 2 ... for a sampler3D;\n"
    "                  NAME=@noise3d [SIZE] a tiling noise volume (128 a side), and\n"
    "                  NAME=@material KIND the model's own (repeatable; texture units\n"
    "                  in the order given, from 0); NAME=@texture(SETTINGS) FILE\n"
    "                  with a channel's settings, as in --uniform\n"
    "  --cubemap NAME=PATTERN\n"
    "                  give six images to the samplerCube uniform NAME: PATTERN\n"
    "                  holds {}, replaced by px nx py ny pz nz (or posx negx ... posz\n"
    "                  negz, right left top bottom|bot front back, rt lf up dn ft\n"
    "                  bk); or six files apart by commas, +x,-x,+y,-y,+z,-z; else one\n"
    "                  file: a cross (4:3 or 3:4), a 2:1 panorama or a cube-map DDS\n"
    "  --attribute NAME=SOURCE\n"
    "                  feed the vertex attribute NAME from @position, @normal,\n"
    "                  @texcoord, @colour, @tangent (a vec4's w: the texture's\n"
    "                  handedness, -1 where mirrored) or @bitangent (repeatable), at\n"
    "                  the location the linked program gives NAME (a\n"
    "                  layout(location = N) wins)\n"
    "  --buffer NAME=FILE\n"
    "                  fragment-only mode: a pass drawn before the file's own each\n"
    "                  frame, in the order given, into a floating-point picture,\n"
    "                  which SAMPLER=@buffer NAME gives to a sampler2D (this frame's\n"
    "                  to the passes after it, the frame before's to its own and\n"
    "                  those before); PASS:NAME=VALUES is a setting for one pass\n"
    "                  (the file's own: image)\n"
    "  --common FILE   fragment-only mode: FILE's text put into every pass (each\n"
    "                  buffer and the file's own), before the pass's own text;\n"
    "                  its messages name FILE and its lines\n"
    "  --audio FILE    a sound (WAV, FLAC, Ogg Vorbis, MP3) that NAME=@audio gives\n"
    "                  to a sampler2D, 512 x 2 texels at each frame's time: row 0\n"
    "                  the spectrum of the last 2048 samples, row 1 the waveform;\n"
    "                  @audio spectrum|smoothed|integrated the spectrum as a\n"
    "                  sampler1D, @volume its loudness; fragment-only mode's\n"
    "                  iSampleRate is its rate\n"
    "\n"
    "Frames to files:\n"
    "  --frame N       render frame N to the PNG file named by --output and exit\n"
    "  --frames A:B    render frames A to B, one PNG file each, or one video;\n"
    "                  A:B:STEP renders every STEP-th of them\n"
    "  --output FILE   the PNG file to write (a .jpg or .jpeg name: JPEG); for\n"
    "                  --frames a pattern with one integer field, such as\n"
    "                  frame-%04d.png; a .mp4, .webm, .mkv, .mov or .gif file is\n"
    "                  one video made by ffmpeg; - writes a Y4M stream to\n"
    "                  standard output\n"
    "  --quality N     JPEG files' quality, 1 to 100 (default 90)\n"
    "  --size WxH      size of the rendered pictures, or of the window, in pixels\n"
    "                  (default 500x500)\n"
    "  --fps R         frames a second that @seconds counts under --frame and\n"
    "                  --frames, and the rate of a video (default 60)\n"
    "  --shard I/N     render only the frames at positions I, I+N, I+2N, ... of\n"
    "                  --frames (0 <= I < N), so that N runs share the frames out\n"
    "  --no-audio-track\n"
    "                  a video of --audio's frames without the sound (by default\n"
    "                  the span the frames cover is its sound track)\n"
    "  --ffmpeg-args \"ARGS\"\n"
    "                  encoding options for ffmpeg in place of the defaults (H.264\n"
    "                  for mp4, mkv and mov, VP9 for webm, a palette for gif)\n"
    "  --headless      draw --frame, --frames and --check without a display (EGL),\n"
    "                  as is done anyway when no X display can be opened\n"
    "  --verbose       say how the OpenGL context was made and how ffmpeg is run\n"
    "\n"
    "A word that begins with '-' and is neither a GLUT option nor a file's name is\n"
    "taken for a mistyped option (status 2).\n";

// A whole decimal number in [low, high], nothing before or after it.
bool parseNumber(const char *text, long low, long high, long &value) {
    // Asking for a digit first keeps out what strtol would otherwise let through: an empty text,
    // leading spaces and a sign. So "", " 5", "+5" and "-5" all fail here, and the callers need no
    // test of their own for an empty half or value.
    if (*text < '0' || *text > '9') {
        return false;
    }
    // strtol sets errno only when the number does not fit and never clears it, so it must be
    // zeroed first for the test below to mean this call.
    errno = 0;
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // Any character left after the digits fails the whole text, so "12a" and "1.5" are refused
    // rather than read as 12 and 1.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    // Written only on success: a caller's starting value survives a bad text.
    value = parsed;
    return true;
}

// Splits "A<sep>B" and parses both halves.
bool parsePair(const std::string &text, char separator, long low, long high, long &first,
               long &second) {
    // The first separator splits, and a second one lands in the right half, where parseNumber
    // stops at it: "640x480" gives 640 and 480, "1x2x3" fails on "2x3".
    const size_t at = text.find(separator);
    if (at == std::string::npos) {
        return false;
    }
    // The two halves share one range, so a rule between them (first <= last, index < count) is the
    // caller's to test. first may already be written when second fails; callers pass locals and
    // copy them into the options only after success.
    return parseNumber(text.substr(0, at).c_str(), low, high, first) &&
           parseNumber(text.substr(at + 1).c_str(), low, high, second);
}

// Whether an option stands alone or takes a value. parseOptions reads the value from after the '='
// or from the next word, and refuses an '=' after a flag.
enum class Kind { flag, value };

// One row of the table that drives parsing, the suggestions for mistyped words and optionNames.
struct OptionName {
    // The name without its two dashes, the form in which findOption compares it and applyOption
    // branches on it.
    const char *name;
    Kind kind;
    // Whether the option may stand more than once. The others end in "is given twice", so that a
    // later value does not silently replace an earlier one; the repeatable ones each append to a
    // list in the options.
    bool repeatable = false;
    // Whether a word its name begins with is taken for it (-o for --output).
    bool abbreviated = true;
};

// Every accepted option has a row here and a branch in applyOption, and both are needed: a name
// without a row is reported as unknown, and one without a branch would be accepted and do nothing,
// since applyOption returns true at its end. A new name also changes which abbreviations are
// unique, which is what the last field of a row is for.
const OptionName knownOptions[] = {
    {"help", Kind::flag},
    {"version", Kind::flag},
    {"check", Kind::flag},
    {"watch", Kind::flag},
    {"frame", Kind::value},
    {"frames", Kind::value},
    {"output", Kind::value},
    {"size", Kind::value},
    {"uniform", Kind::value, true},
    {"uniforms", Kind::value, true},
    {"define", Kind::value, true},
    {"fps", Kind::value},
    {"texture", Kind::value, true},
    {"cubemap", Kind::value, true},
    {"mesh", Kind::value},
    {"attribute", Kind::value, true},
    {"shard", Kind::value},
    {"ffmpeg-args", Kind::value},
    {"headless", Kind::flag},
    {"verbose", Kind::flag},
    {"camera", Kind::value},
    {"up", Kind::value},
    // -o has long stood for --output; --orbit is found by its name or a slip of it.
    {"orbit", Kind::flag, false, false},
    {"panel", Kind::flag},
    // -o stays --output's.
    {"osc", Kind::value, false, false},
    {"osc-bind", Kind::value, false, false},
    {"buffer", Kind::value, true},
    {"quality", Kind::value},
    // -o stays --output's.
    {"own-coordinates", Kind::flag, false, false},
    {"common", Kind::value},
    {"audio", Kind::value},
    {"no-audio-track", Kind::flag},
    {"depth", Kind::value},
    {"light", Kind::value},
    {"stage", Kind::value, true},
    {"patch-vertices", Kind::value},
    {"tess-levels", Kind::value},
};

// An address as --osc-bind takes it: numbers only, never a name to look up.
#ifdef _WIN32
// The .exe takes no OSC (modes/osc_control_absent.cpp), which --osc says whatever the address.
bool numericAddress(const std::string &text) {
    // The address is not examined in this build; an empty one is still refused.
    return !text.empty();
}
#else
bool numericAddress(const std::string &text) {
    // Sixteen bytes hold the larger of the two forms, an IPv6 address; an IPv4 one fills four.
    // Only inet_pton's verdict is used: the bytes are dropped and the option keeps the text.
    unsigned char address[16];
    return inet_pton(AF_INET, text.c_str(), address) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address) == 1;
}
#endif

// One finite number, nothing before or after it.
bool parseReal(const std::string &text, double &value) {
    // strtod skips leading white space, which would let " 1" pass, and it reads an empty text as 0
    // with nothing left over; both are stopped here. A sign is allowed, unlike in parseNumber,
    // because coordinates may be negative.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" as whole numbers without an error, hence isfinite beside
    // the test of errno. value has been written by now even when the result is false, so callers
    // must not use it after a failure.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

// The pieces of text between the separators.
std::vector<std::string> split(const std::string &text, char separator) {
    // There is always one piece more than there are separators, so the result is never empty: ""
    // gives one empty piece and "1,2," gives "1", "2" and "". Callers rely on it when they read
    // element 0 without asking, and the empty pieces make parseReal refuse a stray comma.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// x,y,z.
bool parsePoint(const std::string &text, double point[3]) {
    const std::vector<std::string> numbers = split(text, ',');
    // The count is tested before the loop, which indexes the pieces without a check of its own. A
    // failure further on can leave point half filled.
    if (numbers.size() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!parseReal(numbers[static_cast<size_t>(i)], point[i])) {
            return false;
        }
    }
    return true;
}

// --camera EYE:TARGET[:UP[:FOV]].
bool parseCamera(const std::string &value, Options &options, std::string &problem) {
    const std::vector<std::string> parts = split(value, ':');
    // The view is built in a local that starts with the default up vector, and is copied into the
    // options only at the end, so a bad value leaves the options' camera as it was. For
    // "3,2,4:0,0,0" there are two parts: eye and target are replaced, and up stays 0,1,0.
    Camera view = {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    // The && order matters: the number of parts is known to be at least 2 before parts[0] and
    // parts[1] are read, and parts[2] is read only when there are three or more.
    bool good = parts.size() >= 2 && parts.size() <= 4 && parsePoint(parts[0], view.eye) &&
                parsePoint(parts[1], view.target) &&
                (parts.size() < 3 || parsePoint(parts[2], view.up));
    // The field of view is judged apart from the points so that its message can speak of degrees;
    // when a point was already bad, this is skipped and the general message below is given.
    if (good && parts.size() == 4) {
        good = parseReal(parts[3], view.fov) && view.fov > 0.0;
        if (!good) {
            problem = "bad value for --camera: '" + value +
                      "' (the field of view is degrees above 0 and below 180)";
            return false;
        }
    }
    if (!good) {
        problem = "bad value for --camera: '" + value +
                  "' (EYE:TARGET[:UP[:FOV]], each point x,y,z, such as 3,2,4:0,0,0)";
        return false;
    }
    std::string why;
    // The numbers are well formed here, but they may still not make a view; validCamera judges the
    // whole and gives the reason that is added to the message.
    if (!validCamera(view, why)) {
        problem = "bad value for --camera: '" + value + "': " + why;
        return false;
    }
    options.cameraGiven = true;
    options.camera = view;
    return true;
}

// Takes the axis from the shared table upAxes, by a row's word or, where it has one, its alias;
// the alias may be null and must be tested before it is compared. The comparison is exact, so case
// counts.
bool parseUp(const std::string &value, Options &options, std::string &problem) {
    for (const UpAxisRow &row : upAxes) {
        if (value == row.word || (row.alias != nullptr && value == row.alias)) {
            options.scene.modelUp = row.axis;
            return true;
        }
    }
    problem = "bad value for --up: '" + value + "' (x, y, z, -x, -y or -z)";
    return false;
}

bool parseDepth(const std::string &value, Options &options, std::string &problem) {
    // Kept apart from the function itself because --depth less may leave the same settings as no
    // option at all, and checkModeOptions must still refuse it in fragment-only mode. It is set
    // before the value is judged, which does no harm: a bad value ends the parse.
    options.depthGiven = true;
    const struct {
        const char *name;
        GLenum function;
    } functions[] = {{"less", GL_LESS}, {"lequal", GL_LEQUAL}, {"always", GL_ALWAYS}};
    for (const auto &function : functions) {
        if (value == function.name) {
            options.scene.depthFunction = function.function;
            options.scene.depthTested = true;
            return true;
        }
    }
    // "off" is no comparison function, so it stands outside the table: it clears depthTested and
    // leaves depthFunction as it was.
    if (value == "off") {
        options.scene.depthTested = false;
        return true;
    }
    problem = "bad value for --depth: '" + value + "' (less, lequal, always or off)";
    return false;
}

// --light X,Y,Z[,W].
bool parseLight(const std::string &value, Options &options, std::string &problem) {
    const std::vector<std::string> numbers = split(value, ',');
    // W starts at 1, so three numbers give a position: "1,2,3" becomes 1,2,3,1, while "0,0,1,0" is
    // a direction along z.
    double parts[4] = {0.0, 0.0, 0.0, 1.0};
    bool good = numbers.size() == 3 || numbers.size() == 4;
    // good in the loop's condition ends it at the first bad number and also skips it when the
    // count is wrong; without that, five or more numbers would be written past the end of parts.
    for (size_t i = 0; good && i < numbers.size(); ++i) {
        good = parseReal(numbers[i], parts[i]);
    }
    if (!good) {
        problem = "bad value for --light: '" + value +
                  "' (X,Y,Z[,W] in eye coordinates, W 1 a position or 0 a direction, such as "
                  "0,0,1,0)";
        return false;
    }
    // Only a direction is refused here. With W other than 0, the point 0,0,0 is a position at the
    // eye and is accepted.
    if (parts[3] == 0.0 && parts[0] == 0.0 && parts[1] == 0.0 && parts[2] == 0.0) {
        problem = "bad value for --light: '" + value + "' (a direction of length 0 lights nothing)";
        return false;
    }
    options.scene.lightFixed = true;
    for (int i = 0; i < 4; ++i) {
        // The numbers are read as doubles and narrowed once, here, to the type the scene holds.
        options.scene.fixedLight[i] = static_cast<GLfloat>(parts[i]);
    }
    return true;
}

// A C compiler's -D: a macro name, then optionally '=' and the text it stands for.
bool parseDefine(const std::string &value, Options &options, std::string &problem) {
    const size_t equals = value.find('=');
    const std::string name = value.substr(0, equals);
    // Without an '=' name is the whole value, since substr takes npos as "to the end". The first
    // character may not be a digit and the loop holds the rest to letters, digits and '_', tested
    // as ASCII ranges so that the locale has no say in it.
    bool valid = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (const char c : name) {
        valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_');
    }
    if (!valid) {
        problem = "bad value for --define: '" + value + "' (NAME or NAME=VALUE, NAME a macro name)";
        return false;
    }
    // NAME alone stands for 1; NAME= for nothing.
    const std::string text =
        equals == std::string::npos ? std::string("1") : value.substr(equals + 1);
    // The text goes onto one #define line in each shader. A line break would end the directive and
    // turn what follows into shader text of its own, besides moving the lines the compiler's
    // messages count.
    if (text.find_first_of("\n\r") != std::string::npos) {
        problem = "bad value for --define: the value of '" + name + "' must be one line";
        return false;
    }
    // Appended without a look at earlier names: --define is repeatable, and the order given is
    // kept.
    options.defines.emplace_back(name, text);
    return true;
}

// The words --stage KIND=FILE takes, and the endings it knows, for its messages.
std::string stageWordsAndEndings(std::string &endings) {
    // Both texts are gathered in one pass over stageKinds, so that the messages follow the table
    // when it changes. The words are returned, separated by commas; the endings are appended to
    // the parameter, separated by spaces, so the caller passes in an empty string.
    std::string words;
    for (std::size_t i = 0; i < stageKindCount; ++i) {
        const std::string all = stageKinds[i].words;
        // A row's words stand in one text separated by spaces, and only the first is shown to the
        // user; where there is no space, find gives npos and the whole text is taken.
        words += (i == 0 ? "" : ", ") + all.substr(0, all.find(' '));
        endings += (i == 0 ? "" : " ") + std::string(stageKinds[i].extensions);
    }
    return words;
}

// --stage FILE, its kind from its ending, or --stage KIND=FILE. A value whose part before the
// first '=' is no kind's word is a file's name, '=' and all.
bool applyStageOption(const std::string &value, Options &options, std::string &problem) {
    Options::StageOption stage;
    // given keeps the value as typed for later messages, while path may lose its KIND= below.
    stage.given = value;
    stage.path = value;
    const size_t equals = value.find('=');
    // Only a known word before the '=' counts as a kind. "geometry=a.glsl" gives the geometry
    // stage and the path a.glsl; in "a=b.geom" the word "a" is no kind, so the whole value stays
    // the path and its ending decides.
    const StageKind *row =
        equals == std::string::npos ? nullptr : stageKindOfWord(value.substr(0, equals));
    std::string endings;
    const std::string words = stageWordsAndEndings(endings);
    if (row != nullptr) {
        stage.path = value.substr(equals + 1);
        if (stage.path.empty()) {
            problem = "bad value for --stage: '" + value + "' (a file name after the =)";
            return false;
        }
    } else {
        if (value.empty()) {
            problem = "bad value for --stage: '' ([KIND=]FILE)";
            return false;
        }
        row = stageKindOfPath(value);
        if (row == nullptr) {
            problem = "--stage " + value + ": its ending names no stage (" + endings +
                      "); give the stage as --stage KIND=" + value + ", KIND one of " + words;
            return false;
        }
    }
    stage.kind = row->kind;
    // A second file for the same stage is not noticed here: the paths of the pair may still follow
    // on the command line, so checkStageOptions compares them all at the end.
    options.stages.push_back(stage);
    return true;
}

// --buffer NAME=FILE.
bool applyBufferOption(const std::string &value, Options &options, std::string &problem) {
    const std::string bad = "bad value for --buffer: '" + value + "'";
    const size_t equals = value.find('=');
    if (equals == std::string::npos) {
        problem = bad + " (NAME=FILE)";
        return false;
    }
    Options::BufferOption buffer;
    buffer.name = value.substr(0, equals);
    buffer.file = value.substr(equals + 1);
    // "image" is taken: checkModeOptions and the PASS: settings use it for the file's own pass, so
    // a buffer of that name could not be told from it.
    if (!validPassName(buffer.name) || buffer.name == "image") {
        problem = bad + " (NAME a name of letters, digits and _, such as A; image is the file's "
                        "own pass)";
        return false;
    }
    if (buffer.file.empty()) {
        problem = bad + " (a file name after the =)";
        return false;
    }
    // Names must be unique because settings and @buffer find a buffer by its name alone. The
    // message shows both values, so that the user sees which two collide.
    for (const Options::BufferOption &other : options.buffers) {
        if (other.name == buffer.name) {
            problem = "--buffer: the name '" + buffer.name + "' is given twice (" + other.name +
                      "=" + other.file + " and " + value + ")";
            return false;
        }
    }
    // The order of the list is the order given on the command line.
    options.buffers.push_back(buffer);
    return true;
}

// --texture NAME=FILE, --texture NAME=@noise3d [SIZE], --texture NAME=@material KIND,
// --cubemap NAME=PATTERN, each with PASS: before NAME.
bool applyTextureOption(const std::string &name, const std::string &value, Options &options,
                        std::string &problem) {
    // Both options share this function; cube chooses the wording of the messages and which '@'
    // words count as values.
    const bool cube = name == "cubemap";
    const std::string bad = "bad value for --" + name + ": '" + value + "'";
    const size_t equals = value.find('=');
    if (equals == std::string::npos) {
        problem = bad + (cube ? " (NAME=PATTERN)" : " (NAME=FILE)");
        return false;
    }
    Options::TextureOption texture;
    texture.cube = cube;
    texture.name = value.substr(0, equals);
    texture.file = value.substr(equals + 1);
    // The colon is looked for in the part before the first '=' only, so one in the file's name
    // (C:/a.png) is never taken for a pass. "A:tex=b.png" gives the pass A, the sampler tex and
    // the file b.png.
    const size_t colon = texture.name.find(':');
    if (colon != std::string::npos) {
        texture.pass = texture.name.substr(0, colon);
        texture.name = texture.name.substr(colon + 1);
        // The name is checked only for its form. Whether such a pass exists is asked in
        // checkModeOptions, since its --buffer may come later on the command line.
        if (!validPassName(texture.pass)) {
            problem = bad + " ('" + texture.pass + "' is not a pass's name: PASS:NAME=FILE)";
            return false;
        }
    }
    if (!validSamplerName(texture.name)) {
        problem = bad + " (NAME must be a uniform's name, such as tex or maps[1])";
        return false;
    }
    if (texture.file.empty()) {
        problem =
            bad + (cube ? " (a file name pattern after the =)" : " (a file name after the =)");
        return false;
    }
    // A cube map's PATTERN may begin with '@' (a file's name): only @cubemap is a value there.
    const bool cubeValue = cube && (texture.file.compare(0, 9, "@cubemap ") == 0 ||
                                    texture.file.compare(0, 9, "@cubemap(") == 0);
    // Splits "@WORD REST" or "@WORD(SETTINGS) REST" into source and file. For "@noise3d 64" the
    // first space is at 8, so source is "noise3d" and file becomes " 64", trimmed further down to
    // "64". A word with nothing after it leaves file empty, which the checks below accept or
    // refuse by source.
    if ((!cube && texture.file[0] == '@') || cubeValue) {
        const size_t end = texture.file.find_first_of(" (");
        texture.source = texture.file.substr(1, end == std::string::npos ? end : end - 1);
        texture.file = end == std::string::npos ? "" : texture.file.substr(end);
        // The channel's settings, as in --uniform: @texture(nearest, clamp) FILE.
        if (!texture.file.empty() && texture.file[0] == '(') {
            // In "(nearest, clamp) a.png" the ')' stands at 15: the 14 characters between the
            // parentheses go to parseChannelSettings, and the first 16 are erased. The first ')'
            // closes the settings, so any later one belongs to the file's name.
            const size_t close = texture.file.find(')');
            if (close == std::string::npos) {
                problem = "bad value for --" + name + ": '(' after @" + texture.source +
                          " has no ')' (@" + texture.source + "(SETTINGS))";
                return false;
            }
            if (!parseChannelSettings(texture.file.substr(1, close - 1), texture.channel,
                                      problem)) {
                // The helper has put its own reason into problem; the option and the word are set
                // in front of it, so the order in this sum matters. The other helpers called below
                // are treated in the same way.
                problem = "bad value for --" + name + ": @" + texture.source + ": " + problem;
                return false;
            }
            texture.file.erase(0, close + 1);
        }
        // When only spaces are left, find_first_not_of gives npos and erase empties the text,
        // which is then reported as a missing file name.
        texture.file.erase(0, texture.file.find_first_not_of(' '));
        const std::string imageWord = cube ? "cubemap" : "texture";
        if (texture.source == imageWord) {
            // @texture FILE means the same as a plain FILE, only with settings. Clearing source
            // makes the two forms look alike to later code, which sees a source only for a
            // generated image or the model's own; channel keeps the settings.
            texture.source.clear();
            if (texture.file.empty()) {
                problem = "bad value for --" + name + ": @" + imageWord + " needs " +
                          (cube ? "a file or a pattern" : "a file") + " after it";
                return false;
            }
            if (!validImagePattern(texture.file, cube, problem)) {
                problem = "bad value for --" + name + ": " + problem;
                return false;
            }
        } else if (!validTextureValue(texture.source, texture.file, problem)) {
            // The option's name can be written out here: a --cubemap value gets into this block
            // only with the word "cubemap", which the branch above has taken.
            problem = "bad value for --texture: " + problem;
            return false;
        }
    } else if (!validImagePattern(texture.file, cube, problem)) {
        problem = "bad value for --" + name + ": " + problem;
        return false;
    }
    // Textures and uniforms go into separate lists, which would lose how they stood to each other
    // on the command line. The count keeps it: a texture given after two --uniform or --uniforms
    // options records 2.
    texture.uniformInputsBefore = options.uniformInputs.size();
    options.textures.push_back(texture);
    return true;
}

// Matches whole names only, so "frame" and "frames" are never mixed up and an abbreviation is not
// accepted as the option; it only earns a suggestion. The pointer is into the static table and
// stays valid; null means there is no such option.
const OptionName *findOption(const std::string &name) {
    for (const OptionName &option : knownOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Edits that turn one word into the other: a letter inserted, removed or changed, or two
// neighbours swapped (the optimal string alignment distance). A dozen lines for words of a
// few letters; none of the libraries the viewer links offers it.
size_t editDistance(const std::string &a, const std::string &b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. The row and
    // the column for 0 letters hold pure insertions or removals (i + j, one of them being 0), and
    // the answer is the last cell.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        for (size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The swap is what plain edit distance lacks. For "wacth" and "watch" it applies at i
            // = j = 4, where "ct" stands against "tc": d[2][2] + 1 is 1, while changing both
            // letters would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The option a mistyped word most likely meant, as "--name"; empty when none, or more than
// one, fits. Tried in turn: the same name (a word with one dash too few), the one option whose
// name begins with it (an abbreviation such as -o), the one nearest by edit distance, within 1
// for names of up to four letters and 2 for longer ones (-chek, -wacth, --fames).
std::string suggestedOption(const std::string &word) {
    const size_t start = word.find_first_not_of('-');
    if (start == std::string::npos) {
        return {};
    }
    // Cuts the dashes and any "=value" from the word. Without an '=' the length is npos less
    // start, still far beyond the end, and substr stops at the end of the word.
    const std::string name = word.substr(start, word.find('=') - start);
    if (name.empty()) {
        return {};
    }
    // Reached for a word with one dash, such as -check, whose name is right: parseOptions sends a
    // word here after "--" only when this same lookup has failed.
    if (findOption(name) != nullptr) {
        return "--" + name;
    }
    // -h is help's short form everywhere (and the viewer's own alone); --headless begins
    // with it too.
    if (name == "h") {
        return "--help";
    }
    // More than one match gives no suggestion at all: "--unif" begins both uniform and uniforms.
    // The distance search is not tried then either, because found is no longer empty.
    std::vector<std::string> found;
    for (const OptionName &option : knownOptions) {
        if (option.abbreviated && std::string(option.name).compare(0, name.size(), name) == 0) {
            found.emplace_back(option.name);
        }
    }
    if (found.empty()) {
        // best starts at the largest distance allowed and shrinks as nearer names turn up, each of
        // which empties the list first. For "fames" it starts at 2: "frame" is found at 2, then
        // "frames" at 1 replaces it, and as the only one left it is suggested.
        size_t best = name.size() <= 4 ? 1 : 2;
        for (const OptionName &option : knownOptions) {
            const size_t distance = editDistance(name, option.name);
            if (distance < best) {
                best = distance;
                found.clear();
            }
            if (distance == best) {
                found.emplace_back(option.name);
            }
        }
    }
    return found.size() == 1 ? "--" + found[0] : std::string();
}

// besides is put straight after the quoted word, so it brings its own leading space or is empty.
std::string unknownOption(const std::string &word, const char *besides) {
    std::string problem = "unknown option '" + word + "'" + besides;
    const std::string suggestion = suggestedOption(word);
    if (!suggestion.empty()) {
        problem += "; did you mean '" + suggestion + "'?";
    }
    return problem;
}

// GLUT's own options, which glutInit takes out of the command line: freeglut's list, each
// matched as a whole word. The first two take the next word as their value.
const char *const glutOptions[] = {"-display", "-geometry", "-direct", "-indirect",
                                   "-iconic",  "-gldebug",  "-sync"};
// How many entries at the front of glutOptions take a value. glutWords compares positions with it,
// so an option with a value must be added among the first entries and this number raised.
constexpr size_t glutValueOptions = 2;

// How a word that is not the viewer's option stands: 0 for a path, 1 for a GLUT option
// alone, 2 for one followed by its value.
int glutWords(const std::string &word) {
    for (size_t i = 0; i < std::size(glutOptions); ++i) {
        if (word == glutOptions[i]) {
            return i < glutValueOptions ? 2 : 1;
        }
    }
    return 0;
}

// --frames A:B or A:B:STEP.
bool parseFrames(const std::string &value, Options &options, std::string &problem) {
    const std::string bad = "bad value for --frames: '" + value + "'";
    const std::string range = "0 <= A <= B <= " + std::to_string(maxFrameNumber);
    // The search for the second colon starts one past the first. Without any colon that start is
    // npos + 1, which wraps round to 0, and the search finds nothing again, so second is npos and
    // the range below is refused for want of a separator.
    const size_t second = value.find(':', value.find(':') + 1);
    const bool stepped = value.find(':') != std::string::npos && second != std::string::npos;
    long first = 0;
    long last = 0;
    // Only the text before the second colon is parsed as A:B, and npos takes all of it: "0:10:5"
    // gives "0:10" here and "5" as the step. A equal to B is allowed and is a sequence of one
    // frame.
    if (!parsePair(value.substr(0, second), ':', 0, maxFrameNumber, first, last) || first > last) {
        problem = bad + (stepped ? " (A:B:STEP with " : " (A:B with ") + range + ")";
        return false;
    }
    long step = 1;
    // A trailing colon ("0:10:") leaves an empty step, which parseNumber refuses; it is not read
    // as a step of 1. A fourth number fails too, as text after the digits.
    if (stepped &&
        (!parseNumber(value.c_str() + second + 1, 0, maxFrameNumber, step) || step == 0)) {
        problem = bad + " (STEP, the third number, is a whole number from 1 to " +
                  std::to_string(maxFrameNumber) + ")";
        return false;
    }
    options.render = true;
    // Set even for a range of one frame: it tells --frames from --frame, which decides whether a
    // video is allowed and whether the output name must hold a number field.
    options.sequence = true;
    options.firstFrame = first;
    options.lastFrame = last;
    options.frameStep = step;
    return true;
}

// Stores one option's value; false with problem set when the value is bad.
bool applyOption(const std::string &name, const std::string &value, Options &options,
                 std::string &problem) {
    // Made for every option, though many branches never use it; those with a helper leave the
    // wording of the message to the helper. name has been found in knownOptions by now, so the
    // chain has no branch for an unknown one.
    const std::string bad = "bad value for --" + name + ": '" + value + "'";
    if (name == "help") {
        options.help = true;
    } else if (name == "version") {
        options.version = true;
    } else if (name == "check") {
        options.check = true;
    } else if (name == "watch") {
        options.watch = true;
    } else if (name == "frame") {
        long frame = 0;
        if (!parseNumber(value.c_str(), 0, maxFrameNumber, frame)) {
            problem = bad + " (a frame number from 0 to " + std::to_string(maxFrameNumber) + ")";
            return false;
        }
        options.render = true;
        options.sequence = false;
        // A single frame is stored as a range from N to N, so renderFrames has one form to deal
        // with.
        options.firstFrame = options.lastFrame = frame;
    } else if (name == "frames") {
        return parseFrames(value, options, problem);
    } else if (name == "shard") {
        long index = 0;
        long count = 0;
        // The range starts at 0 for both halves, so that 0 runs or an index too high gets its own
        // message below and only a text that is not I/N at all gets this one.
        if (!parsePair(value, '/', 0, LONG_MAX, index, count)) {
            problem = bad + " (I/N: run I of N, counted from 0, such as 0/4)";
            return false;
        }
        // "3/4" is the last of four runs and "4/4" is refused. The test for 0 runs also picks the
        // message, since with count 0 every index would be too high.
        if (count == 0 || index >= count) {
            problem = bad + (count == 0 ? " (N, the number of runs, is 1 or more)"
                                        : " (I counts from 0: 0 <= I < N)");
            return false;
        }
        options.shardIndex = index;
        options.shardCount = count;
    } else if (name == "ffmpeg-args") {
        std::string why;
        if (!splitArguments(value, options.ffmpegArgs, why)) {
            problem = bad + " (" + why + ")";
            return false;
        }
        // A flag of its own, because it is the option having been given, not what it splits into,
        // that sets aside the default encoding and its demand for an even size.
        options.customFfmpegArgs = true;
    } else if (name == "headless") {
        options.headless = true;
    } else if (name == "verbose") {
        options.verbose = true;
    } else if (name == "output") {
        if (value.empty()) {
            problem = bad + " (a file name)";
            return false;
        }
        options.output = value;
    } else if (name == "uniform") {
        UniformInput input;
        std::string why;
        if (!parseUniformAssignment(value, input.setting, why)) {
            problem = "bad value for --uniform: " + why;
            return false;
        }
        // Kept for messages, such as those of checkModeOptions, so that a problem found later
        // still names the words that caused it.
        input.setting.origin = "--uniform " + value;
        options.uniformInputs.push_back(input);
    } else if (name == "uniforms") {
        if (value.empty()) {
            problem = bad + " (a file name)";
            return false;
        }
        UniformInput input;
        // --uniform and --uniforms share one list, so that they can be applied in the order given.
        // An empty file marks an entry that holds a single setting, which is why an empty name is
        // refused just above.
        input.file = value;
        options.uniformInputs.push_back(input);
    } else if (name == "define") {
        return parseDefine(value, options, problem);
    } else if (name == "quality") {
        long quality = 0;
        if (!parseNumber(value.c_str(), 1, 100, quality)) {
            problem = bad + " (a JPEG quality from 1 to 100)";
            return false;
        }
        options.quality = static_cast<int>(quality);
    } else if (name == "own-coordinates") {
        options.ownCoordinates = true;
    } else if (name == "fps") {
        char *end = nullptr;
        const double fps = std::strtod(value.c_str(), &end);
        const bool digitFirst =
            !value.empty() && ((value[0] >= '0' && value[0] <= '9') || value[0] == '.');
        // The first character must be a digit or a point, which keeps out signs, spaces, "inf" and
        // "nan"; a number too large for a double becomes infinite and fails isfinite.
        if (!digitFirst || *end != '\0' || !std::isfinite(fps) || fps <= 0.0) {
            problem = bad + " (frames a second, a number above 0)";
            return false;
        }
        options.fps = fps;
    } else if (name == "texture" || name == "cubemap") {
        return applyTextureOption(name, value, options, problem);
    } else if (name == "size") {
        long width = 0;
        long height = 0;
        // INT_MAX as the upper end makes the casts below exact. The much lower limit for a window
        // is tested in checkCombination, because a --frame after this option would lift it.
        if (!parsePair(value, 'x', 1, INT_MAX, width, height)) {
            problem = bad + " (WIDTHxHEIGHT in pixels, such as 640x480)";
            return false;
        }
        options.width = static_cast<int>(width);
        options.height = static_cast<int>(height);
    } else if (name == "mesh") {
        if (value.empty()) {
            problem = bad + " (a model file or a shape)";
            return false;
        }
        options.mesh = value;
    } else if (name == "attribute") {
        return parseAttributeOption(value, options.attributes, problem);
    } else if (name == "camera") {
        return parseCamera(value, options, problem);
    } else if (name == "up") {
        return parseUp(value, options, problem);
    } else if (name == "orbit") {
        options.orbit = true;
    } else if (name == "panel") {
        options.panel = true;
    } else if (name == "osc") {
        long port = 0;
        // Port 0 is refused, which leaves 0 in oscPort free to mean that --osc was not given;
        // checkCombination reads it so.
        if (!parseNumber(value.c_str(), 1, 65535, port)) {
            problem = bad + " (a UDP port from 1 to 65535)";
            return false;
        }
        options.oscPort = static_cast<int>(port);
    } else if (name == "osc-bind") {
        if (!numericAddress(value)) {
            problem = bad + " (a numeric IPv4 or IPv6 address, such as 127.0.0.1 or ::1)";
            return false;
        }
        options.oscBind = value;
    } else if (name == "buffer") {
        return applyBufferOption(value, options, problem);
    } else if (name == "common") {
        if (value.empty()) {
            problem = "bad value for --common: a file name is needed";
            return false;
        }
        options.common = value;
    } else if (name == "audio") {
        if (value.empty()) {
            problem = "bad value for --audio: a sound file's name is needed";
            return false;
        }
        options.audio = value;
    } else if (name == "no-audio-track") {
        options.noAudioTrack = true;
    } else if (name == "depth") {
        return parseDepth(value, options, problem);
    } else if (name == "light") {
        return parseLight(value, options, problem);
    } else if (name == "stage") {
        return applyStageOption(value, options, problem);
    } else if (name == "patch-vertices") {
        // 32 is the least GL_MAX_PATCH_VERTICES a driver with tessellation offers.
        long vertices = 0;
        if (!parseNumber(value.c_str(), 1, 32, vertices)) {
            problem = bad + " (the vertices of a patch, 1 to 32)";
            return false;
        }
        options.patchVertices = static_cast<int>(vertices);
    } else if (name == "tess-levels") {
        const std::vector<std::string> levels = split(value, ',');
        double outer = 0.0;
        double inner = 0.0;
        // 64 is the least GL_MAX_TESS_GEN_LEVEL a driver with tessellation offers.
        const auto level = [](const std::string &text, double &number) {
            return parseReal(text, number) && number >= 1.0 && number <= 64.0;
        };
        // The number of parts is tested first, and levels[0] always exists because split never
        // returns an empty list.
        if (levels.size() > 2 || !level(levels[0], outer) ||
            (levels.size() == 2 && !level(levels[1], inner))) {
            problem = bad + " (OUTER[,INNER], each from 1 to 64, such as 8,8)";
            return false;
        }
        options.tessLevelsGiven = true;
        options.tessOuter = static_cast<float>(outer);
        // A single number serves both: "8" gives 8 and 8, "8,4" an outer level of 8 and an inner
        // one of 4.
        options.tessInner = static_cast<float>(levels.size() == 2 ? inner : outer);
    }
    return true;
}

// Options that only make sense together, or not at all together.
bool checkCombination(const Options &options, const std::vector<std::string> &given,
                      std::string &problem) {
    // Asks for the option's presence rather than its value: a --size equal to the default cannot
    // be told from none by looking at options.
    auto wasGiven = [&](const char *name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // These exclude each other, and the loop stops at the second one it meets, naming both in the
    // order of this list. firstMode keeps the one that was given and is put into later messages;
    // there it cannot be null, since render and check are set only by options of this list.
    const char *modes[] = {"check", "watch", "frame", "frames"};
    const char *firstMode = nullptr;
    for (const char *mode : modes) {
        if (!wasGiven(mode)) {
            continue;
        }
        if (firstMode != nullptr) {
            problem = std::string("--") + firstMode + " and --" + mode + " cannot be combined";
            return false;
        }
        firstMode = mode;
    }
    if (options.render && options.output.empty()) {
        problem = std::string("--") + firstMode + " needs --output";
        return false;
    }
    for (const char *renderOnly : {"output", "fps"}) {
        if (wasGiven(renderOnly) && !options.render) {
            problem = std::string("--") + renderOnly + " goes with --frame or --frames";
            return false;
        }
    }
    // In a window run it is the window's size; --check draws nothing to have a size.
    if (wasGiven("size") && options.check) {
        problem = "--size goes with --frame, --frames or the window, not with --check";
        return false;
    }
    // X's coordinates are 16-bit signed; a larger size would be cut to another one.
    const int largestWindow = 32767;
    // Frames rendered to files go to a framebuffer object and are not held to this limit. The test
    // has to wait until all the words are read, as --frame may follow --size.
    if (wasGiven("size") && !options.render &&
        (options.width > largestWindow || options.height > largestWindow)) {
        problem = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                  " is larger than a window can be (" + std::to_string(largestWindow) +
                  " pixels a side)";
        return false;
    }
    if (options.headless && !options.render && !options.check) {
        problem = "--headless goes with --frame, --frames or --check (the viewer's window "
                  "needs a display)";
        return false;
    }
    // @material reads the model's own textures: without a model it has nothing to read.
    if (options.mesh.empty()) {
        // Both ways to ask for the model's textures are looked through: --texture NAME=@material
        // and --uniform NAME=@material. Lines in a --uniforms file are not read here, and an entry
        // with a file name is passed over.
        for (const Options::TextureOption &texture : options.textures) {
            if (texture.source == "material") {
                problem = "--texture " + texture.name + "=@material " + texture.file +
                          ": @material takes the model's own textures, and no model is given "
                          "(--mesh FILE)";
                return false;
            }
        }
        for (const UniformInput &input : options.uniformInputs) {
            if (input.file.empty() && input.setting.source == "material") {
                problem = input.setting.origin +
                          ": @material takes the model's own textures, and no model is given "
                          "(--mesh FILE)";
                return false;
            }
        }
    }
    if (options.orbit && (options.render || options.check)) {
        problem = std::string("--orbit goes with the window, not with --") + firstMode;
        return false;
    }
    // Tested with wasGiven because oscBind may hold an address without the option, so its content
    // alone would not tell.
    if (wasGiven("osc-bind") && options.oscPort == 0) {
        problem = "--osc-bind goes with --osc";
        return false;
    }
    if (options.panel && (options.render || options.check)) {
        problem = std::string("--panel goes with the window, not with --") + firstMode;
        return false;
    }
    if (wasGiven("shard") && !options.sequence) {
        problem = "--shard goes with --frames";
        return false;
    }
    // Taken once from the output's name and used by the checks that follow; the ones about
    // --ffmpeg-args, --own-coordinates and --quality must run before the early return, as they
    // apply to runs without frames too.
    const VideoContainer container = videoContainerOf(options.output);
    if (options.customFfmpegArgs && container == VideoContainer::none) {
        problem =
            std::string("--ffmpeg-args goes with a video --output (") + videoExtensions() + ")";
        return false;
    }
    if (options.ownCoordinates && options.mesh.empty()) {
        problem = "--own-coordinates goes with --mesh FILE (the teapot and the shapes have no "
                  "coordinates of their own)";
        return false;
    }
    if (wasGiven("quality") && !(options.render && isJpegName(options.output))) {
        problem = "--quality goes with a JPEG --output (.jpg or .jpeg); PNG files are lossless";
        return false;
    }
    if (!options.render) {
        return true;
    }
    const bool stream = container != VideoContainer::none || isStandardOutputStream(options.output);
    if (container != VideoContainer::none && !options.sequence) {
        problem = "--output '" + options.output + "' is a video: it needs --frames, not --frame";
        return false;
    }
    // 0/1 passes, since it is the whole sequence. With more runs, each would hold only some of the
    // frames, and one stream cannot be put together from them by name as numbered files can.
    if (stream && options.shardCount > 1) {
        problem = "--shard splits frames into PNG files, not a stream: render the shards' "
                  "files, then join them with ffmpeg";
        return false;
    }
    // Only the default encoding is known to need this, so the user's own arguments lift the rule:
    // 501x500 is refused for such a video without --ffmpeg-args and accepted with it.
    if (container != VideoContainer::none && !options.customFfmpegArgs &&
        defaultEncodingNeedsEvenSize(container) &&
        (options.width % 2 != 0 || options.height % 2 != 0)) {
        problem = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                  ": '" + options.output +
                  "' is H.264 in yuv420p, which needs an even width and height; give an even "
                  "--size, or --ffmpeg-args";
        return false;
    }
    // A stream is one output for all frames, so its name is no pattern and a '%' in it is left
    // alone. Names of picture files must pass validOutputPattern, on which frameFileName relies.
    return stream || validOutputPattern(options.output, options.sequence, problem);
}

// --stage's files against the paths: one file a stage, and a set that makes a program.
bool checkStageOptions(const Options &options, std::string &problem) {
    // --patch-vertices stores 1 to 32, so a value above 0 means that it was given. This and the
    // two checks after it come before the early return for an empty list, because without any
    // --stage both options have nothing to act on.
    if (!tessellated(options) && options.patchVertices > 0) {
        problem = "--patch-vertices goes with a tessellation stage (--stage FILE.tese)";
        return false;
    }
    if (options.tessLevelsGiven && !stageGiven(options, GL_TESS_EVALUATION_SHADER)) {
        problem = "--tess-levels goes with a tessellation evaluation stage (--stage FILE.tese)";
        return false;
    }
    if (options.tessLevelsGiven && stageGiven(options, GL_TESS_CONTROL_SHADER)) {
        problem = "--tess-levels goes with a pair without a tessellation control stage, whose "
                  "levels are the control stage's own";
        return false;
    }
    if (options.stages.empty()) {
        return true;
    }
    if (options.fragmentOnly) {
        // Fragment-only mode's vertex shader is the viewer's own, made for its rectangle.
        problem = "--stage " + options.stages[0].given +
                  ": further stages go with a vertex and a fragment shader; with one file the "
                  "viewer draws the full-window rectangle with its own vertex shader";
        return false;
    }
    // Starts with the two paths and grows by each --stage, so a file is compared with the pair and
    // with every stage before it. As the pair fills the vertex and fragment places from the start,
    // a --stage of either kind always collides.
    std::vector<std::pair<GLenum, std::string>> held = {
        {GL_VERTEX_SHADER, options.vertexPath == nullptr ? "" : options.vertexPath},
        {GL_FRAGMENT_SHADER, options.fragmentPath == nullptr ? "" : options.fragmentPath}};
    for (const Options::StageOption &stage : options.stages) {
        for (const auto &[kind, path] : held) {
            if (kind == stage.kind) {
                problem = "--stage " + stage.given;
                problem.append(": two files for the ").append(stageKindOf(kind)->name);
                problem.append(" stage ('").append(path).append("' and '").append(stage.path);
                problem.append("')");
                return false;
            }
        }
        // Added only once the inner loop is over: growing the vector while the loop walks it would
        // invalidate the loop's iterators and the names bound to the element.
        held.emplace_back(stage.kind, stage.path);
    }
    // GL tessellates only with an evaluation stage: a control stage alone does not link.
    if (stageGiven(options, GL_TESS_CONTROL_SHADER) &&
        !stageGiven(options, GL_TESS_EVALUATION_SHADER)) {
        // Looks for the control stage only to quote its value in the message; one must be there,
        // and just one, because two of a kind were refused above.
        for (const Options::StageOption &stage : options.stages) {
            if (stage.kind == GL_TESS_CONTROL_SHADER) {
                problem = "--stage " + stage.given +
                          ": a tessellation control stage goes with a tessellation evaluation "
                          "stage (--stage FILE.tese)";
            }
        }
        return false;
    }
    return true;
}

} // namespace

// Sees the --stage options only: for the vertex and fragment files given as paths it answers
// false.
bool stageGiven(const Options &options, GLenum kind) {
    return std::any_of(options.stages.begin(), options.stages.end(),
                       [kind](const Options::StageOption &stage) { return stage.kind == kind; });
}

// Either kind is enough, so it also answers true for a control stage alone, which
// checkStageOptions refuses afterwards with a message that fits the case better than one about
// --patch-vertices.
bool tessellated(const Options &options) {
    return stageGiven(options, GL_TESS_CONTROL_SHADER) ||
           stageGiven(options, GL_TESS_EVALUATION_SHADER);
}

// Asks whether the name is there, not whether it can be read. symlink_status does not follow a
// link, so a dangling one counts as existing, and so does a path that cannot be examined, whose
// type is then not "not_found". Such a word is taken for a path, and reading it gives the true
// reason, instead of being called a mistyped option.
bool pathExists(const char *path) {
    std::error_code error;
    return std::filesystem::symlink_status(filePath(path), error).type() !=
           std::filesystem::file_type::not_found;
}

Options &runOptions() {
    return runPart<Options>();
}

// Goes through the words once, from left to right, and stops at the first problem. The order of
// the branches is the rule: what does not begin with "--", or follows a lone "--", is a path or
// GLUT's; the rest must be in knownOptions. fileExists is passed in by the caller and is asked
// only about words with a single dash that are not GLUT's.
bool parseOptions(int argc, char **argv, Options &options, std::string &problem,
                  bool (*fileExists)(const char *path)) {
    // Everything is reset first because a window run parses twice, the second time after glutInit
    // has taken its words away; without this the lists, such as the uniforms and the stages, would
    // hold each entry twice.
    options = Options();
    std::vector<std::string> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            // A word that begins with a dash, is none of GLUT's options and names no file is
            // an option mistyped (-check for --check), not a shader to read as empty. After
            // "--", and for a lone "-", it is a path whatever it is.
            const int glut = optionsEnded ? 0 : glutWords(word);
            if (!optionsEnded && glut == 0 && word.size() >= 2 && word[0] == '-' &&
                !fileExists(argv[i])) {
                problem = unknownOption(word, " (no file has that name either)");
                return false;
            }
            // positionals takes paths and GLUT's options with their values, in order; paths takes
            // only the words that are not GLUT's.
            options.positionals.push_back(argv[i]);
            if (glut == 0) {
                options.paths.push_back(argv[i]);
            }
            // A GLUT option's value is GLUT's, whatever it looks like (-geometry -0-0).
            if (glut == 2 && i + 1 < argc) {
                if (word == "-display") {
                    options.displayName = argv[i + 1];
                }
                options.positionals.push_back(argv[++i]);
            }
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = word.find('=');
        // In "--size=640x480" the '=' is at 6, so the name is the 4 characters from 2 on. Only the
        // first '=' divides: "--uniform=w=1" gives the value "w=1".
        const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
        const OptionName *option = findOption(name);
        if (option == nullptr) {
            problem = unknownOption(word.substr(0, equals), "");
            return false;
        }
        std::string value;
        if (option->kind == Kind::flag) {
            if (equals != std::string::npos) {
                problem = "--" + name + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it begins with, so "--light -1,0,0" works without an
            // '='.
            value = argv[++i];
        } else {
            problem = "--" + name + " needs a value";
            return false;
        }
        // Compared by name, so "--size=1x1 --size 2x2" is caught in either spelling. The lookup
        // goes through the options given so far, a list as short as the command line.
        for (const std::string &g : given) {
            if (g == name && !option->repeatable) {
                problem = "--" + name + " is given twice";
                return false;
            }
        }
        given.push_back(name);
        // Set by the viewer's own options only: GLUT's words and a lone "--" leave it false, and
        // with it the run a plain one.
        options.anyOption = true;
        if (!applyOption(name, value, options, problem)) {
            return false;
        }
    }
    // The number of paths alone chooses the mode, so it can be settled only after the last word.
    options.fragmentOnly = options.paths.size() == 1;
    options.plainRun = !options.anyOption && !options.fragmentOnly;
    options.windowRun = !options.check && !options.render;
    // The two pointers refer to argv's own words, so argv must outlive the options. A third path
    // and any further ones stay in paths for extraPaths to name. All this is set before
    // checkCombination, so the paths are in place even when that fails.
    if (!options.paths.empty()) {
        options.vertexPath = options.fragmentOnly ? nullptr : options.paths[0];
        options.fragmentPath = options.paths[options.fragmentOnly ? 0 : 1];
    }
    return checkCombination(options, given, problem);
}

// Empty in fragment-only mode and when no path was given, so a caller must be ready for a list
// without stages. Otherwise it holds the pair and each --stage, one of a kind provided that
// checkModeOptions has accepted the options.
Stages pairStages(const Options &options) {
    if (options.fragmentOnly || options.fragmentPath == nullptr) {
        return Stages();
    }
    Stages stages = shaderPair(options.vertexPath, options.fragmentPath);
    // The plain pair is returned just as shaderPair made it, without going through the sort.
    if (options.stages.empty()) {
        return stages;
    }
    for (const Options::StageOption &option : options.stages) {
        Stage stage;
        stage.kind = option.kind;
        stage.path = option.path;
        stages.push_back(stage);
    }
    // Attached, built and reported in the pipeline's order, whatever the options' order.
    std::stable_sort(stages.begin(), stages.end(), [](const Stage &a, const Stage &b) {
        return pipelinePlace(a.kind) < pipelinePlace(b.kind);
    });
    return stages;
}

// Names the paths beyond the second for a message, or gives an empty text when there are none. One
// extra gives "extra shader path 'c'", three give "extra shader paths 'c', 'd' and 'e'".
std::string extraPaths(const Options &options) {
    if (options.paths.size() <= 2) {
        return "";
    }
    const std::size_t extra = options.paths.size() - 2;
    // A few by name, so that a glob gone wrong gives one readable line.
    const std::size_t named = extra <= 4 ? extra : 3;
    std::string list = extra == 1 ? "extra shader path " : "extra shader paths ";
    for (std::size_t i = 0; i < named; ++i) {
        // The " and " before the last name is used only when all are named; otherwise it is kept
        // for the count that follows the list.
        const bool last = i + 1 == named && named == extra;
        list += std::string(i == 0 ? "" : last ? " and " : ", ") + "'" + options.paths[2 + i] + "'";
    }
    if (named < extra) {
        list += " and " + std::to_string(extra - named) + " more";
    }
    return list;
}

// The checks that need the whole record: the number of paths, the stages and the passes. Call it
// after parseOptions has succeeded on the same options, since it relies on fragmentOnly, paths and
// the lists being complete. It may read the --uniforms files, but it stores nothing from them.
bool checkModeOptions(const Options &options, std::string &problem) {
    // The plain run has always let a third path be (start-up says it is ignored); every other
    // run says which paths it does not take.
    if (options.anyOption && options.paths.size() > 2) {
        problem = extraPaths(options) +
                  ": a run takes a vertex and a fragment shader, or a fragment shader alone; "
                  "give other stages with --stage FILE";
        return false;
    }
    if (!checkStageOptions(options, problem)) {
        return false;
    }
    // Outside fragment-only mode --buffer and --common are refused below, so further down buffers
    // can hold entries only with one file.
    const bool fragmentOnly = options.fragmentOnly;
    if (fragmentOnly && !options.mesh.empty()) {
        problem = "--mesh goes with a vertex shader: with one file the viewer draws the "
                  "full-window rectangle";
        return false;
    }
    if (fragmentOnly && options.depthGiven) {
        problem = "--depth goes with a vertex shader: with one file the viewer draws the "
                  "full-window rectangle, which has no depth to test";
        return false;
    }
    if (fragmentOnly && !options.attributes.empty()) {
        problem = "--attribute goes with a vertex shader: with one file the viewer gives its own";
        return false;
    }
    if (!fragmentOnly && !options.buffers.empty()) {
        problem = "--buffer goes with one file, a fragment shader (fragment-only mode)";
        return false;
    }
    if (!fragmentOnly && !options.common.empty()) {
        problem = "--common goes with one file, a fragment shader (fragment-only mode)";
        return false;
    }
    // The passes a setting can name, and the buffers a @buffer can.
    std::string passes;
    for (const Options::BufferOption &buffer : options.buffers) {
        passes += buffer.name + ", ";
    }
    // "image", the file's own pass, counts as a pass without being in the list; isBuffer leaves it
    // out, so @buffer image finds nothing.
    const auto isPass = [&](const std::string &pass) {
        return pass == "image" || std::any_of(options.buffers.begin(), options.buffers.end(),
                                              [&](const auto &b) { return b.name == pass; });
    };
    const auto isBuffer = [&](const std::string &buffer) {
        return std::any_of(options.buffers.begin(), options.buffers.end(),
                           [&](const auto &b) { return b.name == buffer; });
    };
    const std::string passList = " (the passes: " + passes + "image)";
    // Shared by the settings on the command line and those in files, so that both give the same
    // messages; origin says where the setting came from.
    const auto checkSetting = [&](const UniformSetting &setting) {
        if (!setting.pass.empty() && !isPass(setting.pass)) {
            problem = setting.origin + ": no pass is named '" + setting.pass + "'" + passList;
            return false;
        }
        if (setting.source == "buffer" && !isBuffer(setting.argument)) {
            problem = setting.origin + ": no buffer is named '" + setting.argument + "'" +
                      (options.buffers.empty()
                           ? " (--buffer NAME=FILE gives one)"
                           : " (the buffers: " + passes.substr(0, passes.size() - 2) + ")");
            return false;
        }
        return true;
    };
    for (const UniformInput &input : options.uniformInputs) {
        if (input.file.empty()) {
            if (!checkSetting(input.setting)) {
                return false;
            }
            continue;
        }
        // A uniforms file is read here too, before the display opens, unless it is a pipe or
        // a device, whose text only its one read at start-up may take. Its other problems are
        // said when it is read for its values.
        std::error_code error;
        // A missing file is passed over here as well, as is_regular_file answers false for it
        // without throwing.
        if (!std::filesystem::is_regular_file(filePath(input.file), error)) {
            continue;
        }
        std::string text;
        std::string reason;
        if (readBoundedFile(input.file.c_str(), text, reason) != FileRead::whole) {
            continue;
        }
        // The list is filled by the parser and then dropped, so a faulty line does not end the run
        // from here; only pass and buffer names are judged at this point.
        std::vector<UniformsFileProblem> problems;
        for (const UniformSetting &setting : parseUniformsText(text, input.file, problems)) {
            if (!checkSetting(setting)) {
                return false;
            }
        }
    }
    // A --texture or --cubemap carries its pass in a field of its own, not in a UniformSetting, so
    // it needs this second loop.
    for (const Options::TextureOption &texture : options.textures) {
        if (!texture.pass.empty() && !isPass(texture.pass)) {
            problem = std::string(texture.cube ? "--cubemap " : "--texture ") + texture.pass + ":" +
                      texture.name + "=" + texture.file + ": no pass is named '" + texture.pass +
                      "'" + passList;
            return false;
        }
    }
    return true;
}

const char *usageText() {
    return usage;
}

const char *helpText() {
    return help;
}

// Gives the names in the table's order, without dashes, for code that has to go through all the
// options; the table itself stays private to these functions.
std::vector<std::string> optionNames() {
    std::vector<std::string> names;
    for (const OptionName &option : knownOptions) {
        names.emplace_back(option.name);
    }
    return names;
}

// Accepts a name with at most one integer field, and with exactly one when a sequence is written,
// so that each frame gets a file of its own. A single frame may have a field or none. What passes
// here is exactly what frameFileName can expand, so the two must change together.
bool validOutputPattern(const std::string &pattern, bool sequence, std::string &problem) {
    int fields = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        // "%%" stands for one percent sign and is no field; stepping over its second character
        // keeps that from being read as the start of one.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            ++j;
        }
        // A width of more than two digits is no file name anyone wants; it also keeps the
        // expanded name short.
        if (j >= pattern.size() || pattern[j] != 'd' || j - i - 1 > 2) {
            problem = "bad --output pattern '" + pattern +
                      "': only %d, %0Nd and %Nd (N up to 99) and %% may follow a %";
            return false;
        }
        ++fields;
        // Moves on to the 'd', and the loop's own step goes past it.
        i = j;
    }
    if (fields > 1 || (sequence && fields == 0)) {
        problem = "bad --output pattern '" + pattern + "': " +
                  (fields > 1 ? "more than one integer field"
                              : "--frames needs one integer field such as %04d");
        return false;
    }
    return true;
}

// Puts the frame's number into the pattern. It expects a pattern that validOutputPattern has
// accepted: it looks at the character after a '%' and takes what follows the digits for the 'd'
// without checking either. "frame-%04d.png" and frame 7 give frame-0007.png.
std::string frameFileName(const std::string &pattern, long frame) {
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            name += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // A leading 0 chooses zeros for the padding and is then read as part of the width, where
        // it adds nothing: "04" gives 4. Without it the padding is spaces, so "%4d" turns 7 into
        // three spaces and a 7.
        const bool zeroPad = pattern[j] == '0';
        size_t width = 0;
        while (pattern[j] >= '0' && pattern[j] <= '9') {
            width = width * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
        }
        const std::string digits = std::to_string(frame);
        // The width is a minimum: 12345 under %04d is written in full, so numbers wider than the
        // field still give distinct names. The test also keeps the subtraction of unsigned sizes
        // from wrapping round.
        if (digits.size() < width) {
            name.append(width - digits.size(), zeroPad ? '0' : ' ');
        }
        name += digits;
        i = j;
    }
    return name;
}
