// The benchmark's figures for fragment-only mode: the frame of one mainImage pass against the
// same shader as a pair on --mesh quad, and the frame of a chain of four buffers against a bare
// loop of four framebuffer passes with the same programs; and the allocations a frame. Each
// part runs in a process of its own (the viewer's set-up is made once a process), the parts
// started by the first. Prints figures; asserts nothing.
// The third part: an effect with a Common file reading four channels given filters, wraps and
// a flip, one of them the keyboard, against the same effect reading them with their own
// sampling (the Common file is text compiled once, so both sides share it).
// usage: sv-fragment-bench [single|chain|channels]
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench_start.h"
#include "bench_util.h"
#include "inputs/mesh_draw.h"
#include "modes/fragment_passes.h"
#include "viewer/keyboard.h"
#include "program/program_builder.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

// operator new counted, where any C++ code, ours included, allocates. Through the C library's
// own entry points, as sv-bench does, so that the compiler sees no new paired with free.
namespace {
std::atomic<long> newCalls{0};
} // namespace

extern "C" void *__libc_malloc(size_t size); // NOLINT(bugprone-reserved-identifier)
extern "C" void __libc_free(void *ptr);      // NOLINT(bugprone-reserved-identifier)

void *operator new(size_t size) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    void *p = __libc_malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void operator delete(void *p) noexcept {
    __libc_free(p);
}
void operator delete(void *p, size_t /*size*/) noexcept {
    __libc_free(p);
}

namespace {

// An effect in the style of the sites' tutorials: a few octaves of value noise, warped.
const char *effectBody = "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * "
                         "43758.5453); }\n"
                         "float noise(vec2 p) {\n"
                         "    vec2 i = floor(p), f = fract(p);\n"
                         "    vec2 u = f * f * (3.0 - 2.0 * f);\n"
                         "    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x),\n"
                         "               mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), "
                         "u.y);\n"
                         "}\n"
                         "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
                         "    vec2 uv = fragCoord / iResolution.xy * 4.0;\n"
                         "    float v = 0.0, a = 0.5;\n"
                         "    for (int i = 0; i < 4; ++i) { v += a * noise(uv + iTime); uv *= "
                         "2.0; a *= 0.5; }\n"
                         "    fragColor = vec4(0.5 + 0.5 * cos(6.28 * v + vec3(0, 2, 4)), 1.0);\n"
                         "}\n";

// A buffer of the chain: the one before it (or itself, the frame before), shifted and faded.
const char *bufferBody = "void mainImage(out vec4 o, in vec2 p) {\n"
                         "    vec2 uv = p / iResolution.xy;\n"
                         "    vec4 before = texture(iChannel0, uv + vec2(0.002, 0.001));\n"
                         "    o = before * 0.98 + vec4(0.01 * sin(iTime + uv.x * 6.0), 0.01, "
                         "0.0, 1.0);\n"
                         "}\n";
const char *imageBody = "void mainImage(out vec4 o, in vec2 p) {\n"
                        "    o = vec4(texture(iChannel0, p / iResolution.xy).rgb, 1.0);\n"
                        "}\n";

void writeFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Alternating blocks, AB BA ..., of two ways of drawing a frame: their medians and the median
// of the pairs' ratios.
struct Comparison {
    double a = 0.0;
    double b = 0.0;
    double ratio = 0.0;
};

Comparison compare(void (*useA)(), void (*useB)(), int pairs, int frames,
                   double (*blockOfB)(int) = nullptr) {
    std::vector<double> as;
    std::vector<double> bs;
    std::vector<double> ratios;
    const auto runB = [&] {
        useB();
        return blockOfB != nullptr ? blockOfB(frames) : viewerBlock(frames);
    };
    for (int pair = 0; pair < pairs; ++pair) {
        double b = 0.0;
        if (pair % 2 == 1) {
            b = runB();
        }
        useA();
        const double a = viewerBlock(frames);
        if (pair % 2 == 0) {
            b = runB();
        }
        as.push_back(a);
        bs.push_back(b);
        ratios.push_back(a / b);
    }
    return {median(as), median(bs), median(ratios)};
}

double newCallsPerFrame() {
    viewerBlock(100);
    const long before = newCalls.load();
    viewerBlock(1000);
    return static_cast<double>(newCalls.load() - before) / 1000.0;
}

// The viewer's frame listeners and program in fragment-only mode, and the pair's on the quad.
struct Frame {
    GLuint program = 0;
    FrameListeners listeners;
};
Frame fragmentFrame;
Frame pairFrame;

void use(const Frame &frame) {
    scene().shaderProgram = frame.program;
    glUseProgram(frame.program);
    scene().timeLoc = -1;
    // Into the lists' own storage: no allocation once both frames have been used.
    FrameListeners &listeners = frameListeners();
    listeners.beforeScene = frame.listeners.beforeScene;
    listeners.beforeDraw = frame.listeners.beforeDraw;
    listeners.drawModel = frame.listeners.drawModel;
}

int runSingle(const std::string &dir) {
    const std::string effect = dir + "/effect.frag";
    writeFile(effect, effectBody);
    startInBenchWindow({"sv-fragment-bench", effect});
    fragmentFrame = {scene().shaderProgram, frameListeners()};
    // The same shader as a pair on --mesh quad, written as users had to: the prelude and the
    // main of its own, fed by the same live values.
    const std::string pairText = "#version 330 compatibility\n"
                                 "uniform vec3 iResolution;\nuniform float iTime;\n" +
                                 std::string(effectBody) +
                                 "void main() { vec4 c; mainImage(c, gl_FragCoord.xy); "
                                 "gl_FragColor = c; }\n";
    Stages stages = shaderTexts("void main() { gl_Position = gl_Vertex; }\n", pairText);
    stages[1].path = dir + "/pair.frag";
    stages[1].viewersOwn = false;
    const GLuint pair = compileAndLink(stages);
    adoptProgram(pair, true);
    pairFrame = {pair, {}};
    pairFrame.listeners.beforeDraw = fragmentFrame.listeners.beforeDraw;
    pairFrame.listeners.drawModel = drawUploadedMesh;
    use(fragmentFrame);
    viewerBlock(200);
    use(pairFrame);
    viewerBlock(200);

    const Comparison cost = compare([] { use(fragmentFrame); }, [] { use(pairFrame); }, 40, 100);
    use(fragmentFrame);
    const double news = newCallsPerFrame();
    std::printf("One mainImage pass against the same shader as a pair on --mesh quad, 500 x 500\n"
                "(40 pairs of 100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-40s %9.3f ms/frame\n", "fragment-only mode, mainImage", cost.a * 1e3);
    std::printf("  %-40s %9.3f ms/frame\n", "the pair on --mesh quad", cost.b * 1e3);
    std::printf("  %-40s %9.3f      (goal 0)\n", "operator new calls per frame", news);
    std::printf("mainImage pass / pair on the quad: %.4f (goal <= 1.01)\n\n", cost.ratio);
    return 0;
}

// The bare loop: four framebuffer passes with the viewer's own programs, each reading the
// picture the one before it drew (the first the last one's of the frame before), then the
// picture's pass, cleared as every frame is: each pass one glBindFramebuffer, glUseProgram,
// the time, the texture it reads and a quad; nothing else.
struct BareLoop {
    GLuint programs[5] = {};
    GLint timeLocations[5] = {};
    // The unit each program's iChannel0 reads.
    GLint units[5] = {};
    GLuint textures[8] = {};
    GLuint framebuffers[8] = {};
    GLuint quad = 0;
    int frame = 0;
};
BareLoop bare;

void setUpBareLoop() {
    for (std::size_t i = 0; i < 4; ++i) {
        bare.programs[i] = bufferProgram(i);
    }
    bare.programs[4] = scene().shaderProgram;
    for (int i = 0; i < 5; ++i) {
        bare.timeLocations[i] = glGetUniformLocation(bare.programs[i], "iTime");
        glGetUniformiv(bare.programs[i], glGetUniformLocation(bare.programs[i], "iChannel0"),
                       &bare.units[i]);
    }
    glGenTextures(8, bare.textures);
    glGenFramebuffers(8, bare.framebuffers);
    for (int i = 0; i < 8; ++i) {
        glBindTexture(GL_TEXTURE_2D, bare.textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 500, 500, 0, GL_RGBA, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, bare.framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               bare.textures[i], 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &bare.quad);
    glBindBuffer(GL_ARRAY_BUFFER, bare.quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

double bareBlock(int frames) {
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    glBindBuffer(GL_ARRAY_BUFFER, bare.quad);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    for (int f = 0; f < frames; ++f) {
        const int side = bare.frame++ % 2;
        const auto seconds = static_cast<GLfloat>(bare.frame) / 60.0f;
        for (int i = 0; i < 5; ++i) {
            // What it reads: the pass before it this frame; A the frame before's D.
            const int before = i == 0 ? 3 : i - 1;
            const int beforeSide = i == 0 ? 1 - side : side;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(bare.units[i]));
            glBindTexture(GL_TEXTURE_2D, bare.textures[2 * before + beforeSide]);
            glBindFramebuffer(GL_FRAMEBUFFER, i < 4 ? bare.framebuffers[2 * i + side] : 0);
            if (i == 4) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            glUseProgram(bare.programs[i]);
            glUniform1f(bare.timeLocations[i], seconds);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glActiveTexture(GL_TEXTURE0);
        glutSwapBuffers();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glFinish();
    return secondsSince(start) / frames;
}

int runChain(const std::string &dir) {
    std::vector<std::string> words = {"sv-fragment-bench"};
    const char *names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        const std::string file = dir + "/buffer" + names[i] + ".frag";
        writeFile(file, bufferBody);
        words.insert(words.end(), {"--buffer", std::string(names[i]) + "=" + file});
        // Each reads the one before it, this frame's; A reads D, the frame before's.
        words.insert(words.end(), {"--uniform", std::string(names[i]) + ":iChannel0=@buffer " +
                                                    names[(i + 3) % 4]});
    }
    const std::string image = dir + "/image.frag";
    writeFile(image, imageBody);
    words.insert(words.end(), {"--uniform", "image:iChannel0=@buffer D", image});
    startInBenchWindow(words);
    fragmentFrame = {scene().shaderProgram, frameListeners()};
    setUpBareLoop();
    use(fragmentFrame);
    viewerBlock(200);
    bareBlock(200);

    const Comparison cost =
        compare([] { use(fragmentFrame); }, [] { glUseProgram(0); }, 40, 50, bareBlock);
    use(fragmentFrame);
    const double news = newCallsPerFrame();
    std::printf(
        "A chain of four buffers (RGBA32F, 500 x 500) and the picture, against a bare loop\n"
        "of four framebuffer passes with the same programs (40 pairs of 50-frame blocks, "
        "AB BA ..., medians)\n");
    std::printf("  %-40s %9.3f ms/frame\n", "fragment-only mode, four buffers", cost.a * 1e3);
    std::printf("  %-40s %9.3f ms/frame\n", "bare loop of four passes", cost.b * 1e3);
    std::printf("  %-40s %9.3f      (goal 0)\n", "operator new calls per frame", news);
    std::printf("four buffers / bare loop: %.4f (goal <= 1.05)\n", cost.ratio);
    return 0;
}

// Four channels: an image nearest and clamped, the keyboard, a buffer linear and mirrored, the
// image again mipmapped, repeating and flipped; the coordinates come from a Common file's
// function, as shared effects keep their helpers.
const char *channelsBody = "void mainImage(out vec4 o, in vec2 p) {\n"
                           "    vec2 uv = spread(p / iResolution.xy);\n"
                           "    float key = texelFetch(iChannel1, ivec2(65, 0), 0).r;\n"
                           "    o = vec4(texture(iChannel0, uv).rgb * 0.4 + "
                           "texture(iChannel2, uv).rgb * 0.3 +\n"
                           "             texture(iChannel3, uv * 0.5).rgb * 0.3 + key, 1.0);\n"
                           "}\n";

// The units of the channels' sampler objects and the objects themselves, as the viewer bound
// them; a frame without them reads the textures' own sampling.
GLuint channelUnits[4] = {};
GLuint channelSamplers[4] = {};
std::vector<void (*)()> keyboardAfterFrame;

void withSettings() {
    use(fragmentFrame);
    frameListeners().afterFrame = keyboardAfterFrame;
    for (int i = 0; i < 4; ++i) {
        glBindSampler(channelUnits[i], channelSamplers[i]);
    }
}

void withoutSettings() {
    use(fragmentFrame);
    frameListeners().afterFrame.clear();
    for (const GLuint unit : channelUnits) {
        glBindSampler(unit, 0);
    }
}

void writeImage(const std::string &path) {
    // A PPM of 64 x 64: rings, so that the filters and wraps differ in what they read.
    std::string text = "P3\n64 64\n255\n";
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int ring = ((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 40 % 2;
            text += std::to_string(ring * 255) + " " + std::to_string(x * 4) + " " +
                    std::to_string(y * 4) + "\n";
        }
    }
    writeFile(path, text);
}

int runChannels(const std::string &dir) {
    const std::string image = dir + "/rings.ppm";
    writeImage(image);
    const std::string buffer = dir + "/buffer.frag";
    writeFile(buffer, bufferBody);
    const std::string effect = dir + "/channels.frag";
    writeFile(effect, channelsBody);
    const std::string common = dir + "/common.glsl";
    writeFile(common, "vec2 spread(vec2 uv) { return uv * 3.0 - 1.0; }\n");
    startInBenchWindow({"sv-fragment-bench", "--common", common, "--buffer", "A=" + buffer,
                        "--uniform", "A:iChannel0=@buffer A", "--uniform",
                        "image:iChannel0=@texture(nearest, clamp) " + image, "--uniform",
                        "image:iChannel1=@keyboard", "--uniform",
                        "image:iChannel2=@buffer(linear, mirror) A", "--uniform",
                        "image:iChannel3=@texture(mipmap, repeat, flip) " + image, effect});
    keyboardAfterFrame = frameListeners().afterFrame;
    fragmentFrame = {scene().shaderProgram, frameListeners()};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "iChannel" + std::to_string(i);
        GLint unit = 0;
        glGetUniformiv(scene().shaderProgram,
                       glGetUniformLocation(scene().shaderProgram, name.c_str()), &unit);
        channelUnits[i] = static_cast<GLuint>(unit);
        glActiveTexture(GL_TEXTURE0 + channelUnits[i]);
        GLint sampler = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        channelSamplers[i] = static_cast<GLuint>(sampler);
    }
    glActiveTexture(GL_TEXTURE0);
    withSettings();
    viewerBlock(200);
    // A key pressed and held, as the keyboard's texture then holds it.
    onKey('a', 0, 0);
    viewerBlock(10);
    withoutSettings();
    viewerBlock(200);

    const Comparison cost = compare(withSettings, withoutSettings, 40, 100);
    withSettings();
    const double news = newCallsPerFrame();
    std::printf("\nA Common file and four channels given settings (nearest and clamp, the "
                "keyboard, a buffer\nlinear and mirrored, mipmap, repeat and flip) against the "
                "same effect reading them with\ntheir own sampling, 500 x 500 (40 pairs of "
                "100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-40s %9.3f ms/frame\n", "four channels with settings", cost.a * 1e3);
    std::printf("  %-40s %9.3f ms/frame\n", "the same without them", cost.b * 1e3);
    std::printf("  %-40s %9.3f      (goal 0)\n", "operator new calls per frame", news);
    std::printf("with settings / without: %.4f (goal <= 1.01)\n", cost.ratio);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        // Each part in a process of its own, one after the other.
        for (const char *part : {"single", "chain", "channels"}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                execl(argv[0], argv[0], part, static_cast<char *>(nullptr));
                std::perror("sv-fragment-bench");
                _exit(127);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                return 1;
            }
        }
        return 0;
    }
    const std::string part = argv[1];
    int glutArgc = 1;
    glutInit(&glutArgc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("shader-viewer fragment-only benchmark");
    glutDisplayFunc([] {});
    if (!checkGlslSupport(glewInit())) {
        return 1;
    }
    for (int i = 0; i < 50; ++i) {
        glutMainLoopEvent();
        usleep(1000);
    }
    char dirTemplate[] = "/tmp/sv-fragment-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate) ? dirTemplate : ".";
    const int status = part == "single"  ? runSingle(dir)
                       : part == "chain" ? runChain(dir)
                                         : runChannels(dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
