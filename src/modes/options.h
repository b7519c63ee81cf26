// The viewer's own command-line options: the words that begin with "--", wherever they stand
// among GLUT's options and the two shader paths.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "inputs/uniform_syntax.h"
#include "modes/jpeg_writer.h"
#include "program/stages.h"
#include "inputs/vertex_attributes.h"
#include "viewer/camera.h"
#include "viewer/scene_state.h"

// The largest frame number that can be rendered: frameCount is a float, and 2^24 is the last
// whole number it reaches by adding 1.0.
constexpr long maxFrameNumber = 16777216L;

struct Options {
    // Whether any of the viewer's own options was given: a run without one is the plain run,
    // whose GL calls stay exactly as they have always been.
    bool anyOption = false;
    bool help = false;
    bool version = false;
    // --check: build the pair once, report the compiler's messages, exit.
    bool check = false;
    // --watch: rebuild the pair whenever either file changes.
    bool watch = false;
    // --frame N / --frames A:B[:STEP]: render frames first..last to files and exit.
    bool render = false;
    bool sequence = false; // --frames rather than --frame
    long firstFrame = 0;
    long lastFrame = 0;
    // Every frameStep-th frame from firstFrame (STEP; 1 for every frame).
    long frameStep = 1;
    // --shard I/N: of those frames, the ones at positions shardIndex, shardIndex + shardCount,
    // ... counted from 0, so that N runs with I = 0 .. N-1 share them out.
    long shardIndex = 0;
    long shardCount = 1;
    // --output: a plain name (--frame only), a pattern with one integer field, a video file
    // (.mp4, .webm, .mkv, .mov, .gif) or "-" for a Y4M stream on standard output.
    std::string output;
    // --ffmpeg-args: the words that replace a video's default encoding options.
    bool customFfmpegArgs = false;
    std::vector<std::string> ffmpegArgs;
    // --headless: draw frames and --check without a display even where one can be opened.
    bool headless = false;
    // --verbose: say how the OpenGL context was made, and what ffmpeg is run with.
    bool verbose = false;
    // --quality N of JPEG files (--output FILE.jpg), 1 to 100.
    int quality = defaultJpegQuality;
    // --own-coordinates: a model drawn in its file's coordinates, not centred and scaled.
    bool ownCoordinates = false;
    // --size WxH of the rendered pictures, or of the window (the plain run's: 500 x 500).
    int width = 500;
    int height = 500;
    // --uniform NAME=VALUES and --uniforms FILE, in the order given.
    std::vector<UniformInput> uniformInputs;
    // --define NAME[=VALUE], in the order given: the name and the value ("" when none).
    std::vector<std::pair<std::string, std::string>> defines;
    // --fps R: the frame rate @seconds counts under --frame and --frames.
    double fps = 60.0;
    // --texture NAME=FILE and --cubemap NAME=PATTERN, in the order given: their texture units.
    struct TextureOption {
        bool cube = false;
        std::string name;
        // The file or pattern; for a source (--texture NAME=@noise3d 64), its argument.
        std::string file;
        // "noise3d" or "material" for --texture NAME=@WORD ARGUMENT; empty for a file.
        std::string source;
        // How many --uniform and --uniforms came before it: an image given both ways to one
        // sampler is the later one's.
        std::size_t uniformInputsBefore = 0;
        // PASS:NAME=FILE: the one pass it is for (fragment-only mode); empty for every pass.
        std::string pass;
        // NAME=@texture(SETTINGS) FILE, NAME=@cubemap(SETTINGS) PATTERN, @noise3d(SETTINGS):
        // how the sampler reads it.
        ChannelSettings channel;
    };
    std::vector<TextureOption> textures;
    // --mesh FILE|SHAPE: what is drawn in the teapot's place (empty: the teapot).
    std::string mesh;
    // --attribute NAME=SOURCE, repeatable: the shader's own attributes and what feeds them.
    std::vector<VertexAttribute> attributes;
    // --camera EYE:TARGET[:UP[:FOV]]: the view on screen and in the files (cameraGiven false:
    // the fixed camera).
    bool cameraGiven = false;
    Camera camera = {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    // --up AXIS, --depth FUNC (less, lequal, always) or off, --light X,Y,Z[,W] (light 0 held
    // there in eye coordinates, W 0 a direction): what the scene takes whole.
    SceneSettings scene;
    // --orbit: the mouse moves the camera even where the shader reads the pointer.
    bool orbit = false;
    // --panel: the uniforms' panel open from the first frame (Tab shows and hides it).
    bool panel = false;
    // --osc PORT (0: none) and --osc-bind ADDR: OSC messages taken on that UDP port.
    int oscPort = 0;
    std::string oscBind = "127.0.0.1";
    // Whether --depth was given (fragment-only mode takes none).
    bool depthGiven = false;
    // --buffer NAME=FILE, in the order given: fragment-only mode's buffer passes.
    struct BufferOption {
        std::string name;
        std::string file;
    };
    std::vector<BufferOption> buffers;
    // --common FILE: fragment-only mode's text put into every pass (empty: none).
    std::string common;
    // --audio FILE: the sound @audio reads (empty: none).
    std::string audio;
    // --no-audio-track: a video of the frames without the sound.
    bool noAudioTrack = false;
    // --stage [KIND=]FILE, in the order given: the stages beyond the pair's two, each's kind from
    // KIND or from FILE's ending; given is the option's value as written, for the messages.
    struct StageOption {
        GLenum kind = 0;
        std::string path;
        std::string given;
    };
    std::vector<StageOption> stages;
    // --patch-vertices N: the vertices of a patch under a tessellation stage (0: not given,
    // triangles as 3-vertex patches).
    int patchVertices = 0;
    // --tess-levels OUTER[,INNER]: the levels a tessellation evaluation stage without a control
    // stage tessellates by (GL's default 1 when not given).
    bool tessLevelsGiven = false;
    float tessOuter = 1.0f;
    float tessInner = 1.0f;
    // The words that are not options, in order: GLUT's options (before glutInit has taken
    // them away) and the shader paths.
    std::vector<const char *> positionals;
    // The shader paths alone: GLUT's options and their values left out, for a run that never
    // starts GLUT (frames without a display) and for telling the modes apart: one path is
    // fragment-only mode, two are a pair. displayName: the value of GLUT's -display (empty
    // without it).
    std::vector<const char *> paths;
    std::string displayName;
    // What kind of run this is, decided once here (parseOptions, from the paths and the options)
    // and read by every part that behaves by it. One path is fragment-only mode, two a pair.
    bool fragmentOnly = false;
    // A pair and none of the viewer's own options: the plain run, whose GL calls and output stay
    // exactly as they have always been.
    bool plainRun = false;
    // The run shows a window and runs its events: neither --check nor frames to files.
    bool windowRun = false;
    // The files the run builds from: the pair's, or (vertexPath null) fragment-only mode's one
    // file; both null without a path.
    const char *vertexPath = nullptr;
    const char *fragmentPath = nullptr;
};

// The pair's stages, named by its two paths and --stage's files, in the pipeline's order (the
// build reads them); none in fragment-only mode, whose passes are the mode's own.
Stages pairStages(const Options &options);

// Whether --stage gave a stage of kind.
bool stageGiven(const Options &options, GLenum kind);
// Whether a tessellation stage was given: the draw is then made of patches.
bool tessellated(const Options &options);

// Whether anything (a file, a directory, a link) has that name.
bool pathExists(const char *path);

// The run's options, as main parsed them: the settings every part of the run may read.
Options &runOptions();

// Reads argv[1..argc-1]. Returns false and sets problem (one line, no program name, no line
// end) on an unknown option, a missing or bad value, or options that do not go together; an
// unknown option names the option it most likely meant ("did you mean '--check'?"). A word
// with one dash that is none of GLUT's options is a path only when fileExists says a file has
// that name (or after "--"); otherwise it is an unknown option too.
bool parseOptions(int argc, char **argv, Options &options, std::string &problem,
                  bool (*fileExists)(const char *path) = pathExists);

// The paths beyond the two a run takes, as "extra shader path 'c'", "extra shader paths 'c',
// 'd' and 'e'" (up to four by name) or "extra shader paths 'c', 'd', 'e' and 9 more"; empty
// when there are none.
std::string extraPaths(const Options &options);

// A run's checks once the paths are known: more paths than a mode takes are an error in
// every run but the plain one (no option of the viewer's own). Fragment-only mode's option
// checks: --buffer and PASS: go with one
// path only, --mesh and --attribute with a pair; a PASS: names a buffer or image, and a @buffer
// a buffer (in the options; the uniforms files are checked by the mode itself). False with
// problem set.
bool checkModeOptions(const Options &options, std::string &problem);

// The usage line and the list of options that --help prints, each ending in a line end.
const char *usageText();
const char *helpText();
// The names of the viewer's own options, without their dashes: what the documentation must
// name, in --help, the manual page and docs/.
std::vector<std::string> optionNames();

// Whether pattern is a valid --output name: exactly one printf-style integer field (%d,
// %04d, ...) when a sequence is rendered, at most one otherwise; %% is a literal %.
bool validOutputPattern(const std::string &pattern, bool sequence, std::string &problem);
// The file name for one frame: the pattern with its integer field replaced by frame.
std::string frameFileName(const std::string &pattern, long frame);
