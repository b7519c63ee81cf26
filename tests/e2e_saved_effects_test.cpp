// Effects as people save and share them, on the real binary: byte-order marks and every kind of
// line end in every kind of file, GL ES's forms without #version, the common file of a
// multi-pass effect, GLSL Sandbox's surface and the varyings of effects written for engines.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"
#include "texture_images.h"

namespace {

// Writes small effects into a folder, runs the viewer on them and judges it by its exit code, its
// standard error and the pixels of the picture it saves. Two builders return a project's texts
// together with the arguments that name its files; writeProject puts the texts on disk with at
// most one file altered, and with joins options to those arguments for runBinary. The first test
// measures each other way of saving against a run on the plain text, while later ones compare with
// colours worked out from the shader's arithmetic. One test instead keeps a window open under
// --watch and waits for its picture to change. File names are reused from run to run, so a text is
// written just before the run that reads it.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    // The search goes on after the text just put in. Replacing "\n" by "\r\n" would otherwise find
    // the same '\n' again and never end.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// How an editor may have saved a file written with '\n' line ends.
struct Saving {
    // Goes into the trace of a failure, after the name of the file that was saved this way.
    const char *what;
    std::function<std::string(const std::string &)> save;
};

// Each entry takes a text with '\n' line ends. The one that drops the last line end cuts one byte
// without looking at it, so a project's texts, good and bad, must not be empty and must end in
// '\n'.
const std::vector<Saving> savings = {
    {"a byte-order mark", [](const std::string &t) { return "\xEF\xBB\xBF" + t; }},
    {"CRLF line ends", [](const std::string &t) { return replaced(t, "\n", "\r\n"); }},
    {"CR line ends", [](const std::string &t) { return replaced(t, "\n", "\r"); }},
    {"no line end after the last line",
     [](const std::string &t) { return t.substr(0, t.size() - 1); }},
    {"a byte-order mark and CRLF line ends",
     [](const std::string &t) { return "\xEF\xBB\xBF" + replaced(t, "\n", "\r\n"); }},
};

// One effect that reads a file of every kind: its own, a buffer's, an included one, the common
// file and a uniforms file. good: each file's text; bad: each with an error.
struct Project {
    // Holds paths, not texts, so the same arguments serve the good and the bad form: a file is
    // overwritten in place between runs.
    std::vector<std::string> args;
    // Both maps need the same names. A name found only in bad is never written, and one found only
    // in good has no broken text to take.
    std::map<std::string, std::string> good;
    std::map<std::string, std::string> bad;
};

// Each file leaves its part in the colour: red has 40 / 255 from the uniforms file, red and green
// grow with the included shade(), and blue is 0.25 from shared() plus half of the buffer's 0.25,
// which makes 0.375. A file that was misread therefore fails to build or changes the picture.
Project fragmentProject(const std::string &dir) {
    Project p;
    p.good["common.glsl"] = "// shared by the passes\nvec3 shared() {\n"
                            "    return vec3(0.0, 0.0, 0.25);\n}\n";
    p.bad["common.glsl"] = "// shared by the passes\nvec3 shared() {\n"
                           "    return vec3(0.0, 0.0, missing);\n}\n";
    p.good["lib.glsl"] = "// included\nvec3 shade(vec2 uv) {\n    return vec3(uv * 0.5, 0.0);\n}\n";
    p.bad["lib.glsl"] = "// included\nvec3 shade(vec2 uv) {\n    return vec3(uv * 0.5, nope);\n}\n";
    p.good["buffer.frag"] = "// the buffer\nvoid mainImage(out vec4 o, in vec2 p) {\n"
                            "    o = vec4(0.0, 0.5, 0.0, 1.0) + vec4(shared(), 0.0);\n}\n";
    // On the first line, where the mark was: the same column with it as without.
    p.bad["buffer.frag"] = "float level = absent; // the buffer\n"
                           "void mainImage(out vec4 o, in vec2 p) {\n"
                           "    o = vec4(0.0, 0.5, 0.0, 1.0) + vec4(shared(), 0.0);\n}\n";
    // Kept in a variable because the broken form is made from it by one replacement.
    const std::string effect = "// the effect\n#include \"lib.glsl\"\nuniform vec3 tint;\n"
                               "void mainImage(out vec4 o, in vec2 p) {\n"
                               "    vec2 uv = p / iResolution.xy;\n"
                               "    o = vec4(tint / 255.0 + shade(uv) + shared() +\n"
                               "             texture(iChannel0, uv).rgb * 0.5, 1.0);\n}\n";
    p.good["effect.frag"] = effect;
    p.bad["effect.frag"] = replaced(effect, "tint / 255.0", "tint / wrong");
    p.good["values.uniforms"] = "# the values\ntint = 40, 0, 0\niChannel0 = @buffer A\n";
    // The fourth line names a uniform and gives no value. With CRLF line ends a '\r' left on that
    // line would stand where the value should be.
    p.bad["values.uniforms"] = "# the values\ntint = 40, 0, 0\niChannel0 = @buffer A\nlast = \n";
    // lib.glsl is not among the arguments: it is reached only through the effect's #include, which
    // is why it has to lie in the same folder.
    p.args = {
        "--common",   dir + "/common.glsl",     "--buffer",          "A=" + dir + "/buffer.frag",
        "--uniforms", dir + "/values.uniforms", dir + "/effect.frag"};
    return p;
}

// Both files begin with #version, which GLSL allows only comments and white space to precede. A
// byte-order mark passed on to the compiler would come before it, a case the fragment project does
// not have.
Project pairProject(const std::string &dir) {
    Project p;
    p.good["pair.vert"] = "#version 120\n// the teapot\nvoid main() {\n"
                          "    gl_Position = ftransform();\n}\n";
    p.bad["pair.vert"] = "#version 120\n// the teapot\nvoid main() {\n"
                         "    gl_Position = ftransform() * lost;\n}\n";
    p.good["pair.frag"] = "#version 120\n// green\nvoid main() {\n"
                          "    gl_FragColor = vec4(0.2, 0.7, 0.3, 1.0);\n}\n";
    p.bad["pair.frag"] = "#version 120\n// green\nvoid main() {\n"
                         "    gl_FragColor = vec4(0.2, 0.7, 0.3, gone);\n}\n";
    p.args = {dir + "/pair.vert", dir + "/pair.frag"};
    return p;
}

// Rewrites the whole project, so whatever the call before changed is put back. An empty changed
// matches no name and leaves each file plain. With bad set, changed must have a text in p.bad, or
// at() throws.
void writeProject(const std::string &dir, const Project &p, const std::string &changed,
                  const std::function<std::string(const std::string &)> &save, bool bad) {
    for (const auto &[name, text] : p.good) {
        const std::string &chosen = bad && name == changed ? p.bad.at(name) : text;
        std::string path = dir;
        path.append("/").append(name);
        // Only the changed file goes through save. The others stay plain, so a difference in the
        // outcome belongs to that one file.
        writeFile(path, name == changed ? save(chosen) : chosen);
    }
}

// Takes front by value and appends to its own copy, so a list such as frame can be used again.
// Calls nest: frame, then the output path, then the project's arguments.
std::vector<std::string> with(std::vector<std::string> front,
                              const std::vector<std::string> &args) {
    front.insert(front.end(), args.begin(), args.end());
    return front;
}

// Each file saved each way gives the picture and the messages it gives as written with '\n'.
TEST(SavedEffects, EveryFileSavedAnyWayGivesThePictureAndTheMessagesOfItsPlainText) {
    const TempDir dir;
    const auto identity = [](const std::string &t) { return t; };
    for (const bool fragmentOnly : {true, false}) {
        const Project p = fragmentOnly ? fragmentProject(dir.path) : pairProject(dir.path);
        // Ends with --output, so the next argument added must be the path of the picture.
        const std::vector<std::string> frame = {"--frame", "2", "--size", "24x16", "--output"};
        // As written: the picture, and for each file the messages of its error.
        writeProject(dir.path, p, "", identity, false);
        const Outcome plain = runBinary(with(with(frame, {dir.path + "/plain.png"}), p.args));
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        const PngFile plainPicture = readPng(dir.path + "/plain.png");
        ASSERT_TRUE(plainPicture.complete);
        // Two black pictures would be equal too, so the measure itself has to show something.
        EXPECT_GT(countLit(plainPicture.image), 0);
        std::map<std::string, std::string> plainMessages;
        // One file is broken at a time, and the message must begin a location with that file's own
        // path.
        for (const auto &entry : p.bad) {
            writeProject(dir.path, p, entry.first, identity, true);
            const Outcome checked = runBinary(with({"--check"}, p.args));
            EXPECT_EQ(checked.exitCode, 1) << entry.first;
            EXPECT_NE(checked.err.find(dir.path + "/" + entry.first + ":"), std::string::npos)
                << checked.err;
            // The whole of standard error is kept, with its lines and columns, to be compared word
            // for word below.
            plainMessages[entry.first] = checked.err;
        }
        // Five ways for five files, each drawn once and checked once, make 50 runs for the
        // fragment project; the pair's two files make 20.
        for (const Saving &saving : savings) {
            for (const auto &entry : p.good) {
                const std::string &name = entry.first;
                SCOPED_TRACE(name + " saved with " + saving.what);
                writeProject(dir.path, p, name, saving.save, false);
                const Outcome saved =
                    runBinary(with(with(frame, {dir.path + "/saved.png"}), p.args));
                EXPECT_EQ(saved.exitCode, 0) << saved.err;
                // Compared with the plain run and not with an empty text: what matters is that
                // saving differently adds and removes nothing.
                EXPECT_EQ(saved.err, plain.err);
                const PngFile picture = readPng(dir.path + "/saved.png");
                EXPECT_TRUE(picture.complete && samePixels(picture.image, plainPicture.image));
                // The same file again, now with its error, saved the same way.
                writeProject(dir.path, p, name, saving.save, true);
                const Outcome checked = runBinary(with({"--check"}, p.args));
                EXPECT_EQ(checked.exitCode, 1);
                // Equality of the full text is what pins the positions: a lone '\r' has to count
                // as a line end, "\r\n" as one and not two, and a byte-order mark must not move
                // the column.
                EXPECT_EQ(checked.err, plainMessages[name]);
            }
        }
    }
}

struct EsCase {
    const char *what;
    std::string text;
    // The colour of the centre pixel as rgbText writes it: red, green and blue from 0 to 255, with
    // commas between.
    std::string expected;
};

// A file of its own main without #version, in GL ES's forms, is desktop GLSL that takes them,
// with GL_ES undefined; one whose ES forms are all for GL_ES alone stays GLSL 1.10. The centre
// of 2 x 2 pixels is the bottom right one's: (1.5, 0.5) / 2.
TEST(SavedEffects, AFileWrittenWithGlEsFormsBuildsAndDraws) {
    const TempDir dir;
    // Leaves resolution undeclared, so each case that uses it must declare the uniform in its own
    // way. The words "0.5, 1.0" occur once, which lets a case swap the blue value for a variable.
    const std::string main = "void main() {\n"
                             "    gl_FragColor = vec4(gl_FragCoord.xy / resolution, 0.5, 1.0);\n"
                             "}\n";
    // The pixel at (1.5, 0.5) of 2 x 2 gives 0.75 and 0.25: times 255 that is 191.25 and 63.75,
    // stored as 191 and 64, and the blue 0.5 becomes 128. The GL_ES case paints red in one branch
    // and green in the other, so its colour tells which was compiled. The underscore in half_ is
    // needed, as half is a reserved word in GLSL.
    const std::vector<EsCase> cases = {
        {"a precision statement", "precision highp float;\nuniform vec2 resolution;\n" + main,
         "191,64,128"},
        {"qualifiers",
         "uniform mediump vec2 resolution;\nlowp float half_ = 0.5;\n" +
             replaced(main, "0.5, 1.0", "half_, 1.0"),
         "191,64,128"},
        {"mainImage with a precision statement",
         "precision mediump float;\nvoid mainImage(out vec4 o, in highp vec2 p) {\n"
         "    o = vec4(p / iResolution.xy, 0.5, 1.0);\n}\n",
         "191,64,128"},
        {"GL_ES left undefined",
         "precision highp float;\nuniform vec2 resolution;\nvoid main() {\n#ifdef GL_ES\n"
         "    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n#else\n"
         "    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n#endif\n}\n",
         "0,255,0"},
        // smooth is a word of GLSL 1.30 on: a name in 1.10 only.
        {"ES forms for GL_ES alone",
         "#ifdef GL_ES\nprecision mediump float;\n#endif\n#ifndef GL_ES\n#else\n"
         "precision lowp float;\n#endif\nuniform vec2 resolution;\nfloat smooth = 0.5;\n" +
             replaced(main, "0.5, 1.0", "smooth, 1.0"),
         "191,64,128"},
    };
    for (const EsCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.path + "/es.frag";
        writeFile(file, c.text);
        const Outcome drawn =
            runBinary({"--frame", "0", "--size", "2x2", "--output", dir.path + "/es.png", file});
        // Stops the test on a failed run, because es.png of the case before is still there and
        // would be read in its place.
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        EXPECT_EQ(rgbText(centreOf(dir.path + "/es.png")), c.expected);
    }
    // Its messages stay at the file's lines.
    const std::string broken = dir.path + "/broken.frag";
    writeFile(broken, "precision highp float;\nuniform vec2 resolution;\nvoid main() {\n"
                      "    gl_FragColor = vec4(missing);\n}\n");
    const Outcome checked = runBinary({"--check", broken});
    EXPECT_EQ(checked.exitCode, 1);
    // Anything the viewer puts before the text or takes out of it must leave this number as it is
    // in the file.
    EXPECT_NE(checked.err.find(broken + ":4:"), std::string::npos) << checked.err;
    EXPECT_NE(checked.err.find("`missing' undeclared"), std::string::npos) << checked.err;
}

// The common file of a two-pass effect: the buffer and the picture both call its function.
TEST(SavedEffects, TheCommonFileReachesEveryPassAndItsErrorsAreAtItsOwnLines) {
    const TempDir dir;
    const std::string common = dir.path + "/common.glsl";
    const std::string buffer = dir.path + "/buffer.frag";
    const std::string effect = dir.path + "/effect.frag";
    // level() doubles its argument by way of a constant of the same file, so both a constant and a
    // function have to reach each pass.
    writeFile(common, "// shared\nconst float c_scale = 2.0;\n"
                      "vec3 level(float x) {\n    return vec3(x * c_scale / 255.0);\n}\n");
    writeFile(buffer, "void mainImage(out vec4 o, in vec2 p) { o = vec4(level(30.0), 1.0); }\n");
    writeFile(effect,
              "void mainImage(out vec4 o, in vec2 p) {\n"
              "    o = vec4(texture(iChannel0, p / iResolution.xy).r, level(20.0).g, 0.0, 1.0);\n"
              "}\n");
    const std::vector<std::string> args = {
        "--common", common, "--buffer", "A=" + buffer, "--uniform", "iChannel0=@buffer A", effect};
    const Outcome drawn =
        runBinary(with({"--frame", "0", "--size", "8x8", "--output", dir.path + "/out.png"}, args));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // Red comes through the buffer, where level(30.0) is 30 * 2 / 255, stored as 60. Green is the
    // picture's own call, 20 * 2 = 40.
    EXPECT_EQ(rgbText(centreOf(dir.path + "/out.png")), "60,40,0");
    const Outcome checked = runBinary(with({"--check"}, args));
    EXPECT_EQ(checked.exitCode, 0) << checked.err;

    // An error in it is said at its own line, for each pass it is in.
    writeFile(common, "// shared\nconst float c_scale = 2.0;\n"
                      "vec3 level(float x) {\n    return vec3(x * c_scaled / 255.0);\n}\n");
    const Outcome broken = runBinary(with({"--check"}, args));
    EXPECT_EQ(broken.exitCode, 1);
    const std::string message = common + ":4:";
    const size_t first = broken.err.find(message);
    // Has to stop here when nothing is found: npos + 1 wraps round to 0, and the next search would
    // start from the front.
    ASSERT_NE(first, std::string::npos) << broken.err;
    // The second place is for the other pass, since the buffer and the picture are each compiled
    // with the common text.
    EXPECT_NE(broken.err.find(message, first + 1), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("`c_scaled' undeclared"), std::string::npos) << broken.err;
    EXPECT_EQ(broken.err.find(effect + ":4:"), std::string::npos) << broken.err;
    const Outcome notDrawn = runBinary(
        with({"--frame", "0", "--size", "8x8", "--output", dir.path + "/none.png"}, args));
    EXPECT_EQ(notDrawn.exitCode, 1);
    // A failed build must not leave a picture behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/none.png"));

    // One it cannot read, and one given with a pair.
    const Outcome missing = runBinary(
        {"--check", "--common", dir.path + "/gone.glsl", "--buffer", "A=" + buffer, effect});
    EXPECT_EQ(missing.exitCode, 1);
    // Position 0: the message has to be the first thing on standard error, with nothing about the
    // passes before it.
    EXPECT_EQ(missing.err.find("shader-viewer: cannot read " + dir.path +
                               "/gone.glsl: No such file or directory\n"),
              0U)
        << missing.err;
    const Outcome paired =
        runBinary({"--common", common, fixturePath("green.vert"), fixturePath("green.frag")});
    // Options that do not go together end with 2, where a file that cannot be read or built ends
    // with 1.
    EXPECT_EQ(paired.exitCode, 2);
    EXPECT_NE(paired.err.find("shader-viewer: --common goes with one file"), std::string::npos)
        << paired.err;
}

// Allows 2 steps either way for rounding, far less than the 30 and 60 steps between the two
// colours waited for. Blue is not looked at.
bool centreIs(const Image &image, int red, int green) {
    const Rgb c = image.at(image.width / 2, image.height / 2);
    return std::abs(c.r - red) <= 2 && std::abs(c.g - green) <= 2;
}

TEST(SavedEffects, UnderWatchASaveOfTheCommonFileRebuildsEveryPass) {
    const TempDir dir;
    const std::string common = dir.path + "/common.glsl";
    const std::string buffer = dir.path + "/buffer.frag";
    const std::string effect = dir.path + "/effect.frag";
    writeFile(common, "float level() { return 60.0 / 255.0; }\n");
    writeFile(buffer, "void mainImage(out vec4 o, in vec2 p) { o = vec4(level()); }\n");
    // Red shows the level the buffer was built with and green twice the level the picture was
    // built with, so the two passes can be told apart in one pixel.
    writeFile(effect, "void mainImage(out vec4 o, in vec2 p) {\n"
                      "    o = vec4(texture(iChannel0, vec2(0.5)).r, 2.0 * level(), 0.0, 1.0);\n"
                      "}\n");
    Viewer viewer({"--watch", "--common", common, "--buffer", "A=" + buffer, "--uniform",
                   "iChannel0=@buffer A", effect});
    ASSERT_TRUE(viewer.waitForWindow());
    // The save must wait for this picture. Written earlier, the new text might be the one the
    // viewer starts with, and there would be no change to notice.
    ASSERT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 60, 120); }))
        << viewer.standardError();
    writeFile(common, "float level() { return 90.0 / 255.0; }\n");
    // Needs both passes rebuilt: with the buffer alone the centre would settle at 90,120 and with
    // the picture alone at 60,180, and neither passes.
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 90, 180); }))
        << viewer.standardError();
    // The picture would not tell which pass was reported, so the message is looked for as well,
    // with the common file's path and the buffer's name.
    EXPECT_NE(viewer.standardError().find("shader-viewer: " + common + " changed (buffer A): ok"),
              std::string::npos)
        << viewer.standardError();
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

// 64 x 32 pixels: the surface is 2 wide and 1 high, its position at the pixels' centres.
TEST(SavedEffects, SurfacePositionSpansTheSurfaceOfHeightOneToThePicturesCorners) {
    const TempDir dir;
    const std::string effect = dir.path + "/surface.frag";
    // Brings each value into 0 to 1: x runs from -1 to 1 and is halved and shifted, y from -0.5 to
    // 0.5 and is only shifted. Blue is (2 + 1) / 4 = 0.75, stored as 191.
    writeFile(effect, "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                      "uniform vec2 surfaceSize;\nvarying vec2 surfacePosition;\n"
                      "void main() {\n"
                      "    gl_FragColor = vec4(surfacePosition.x / 2.0 + 0.5,\n"
                      "                        surfacePosition.y + 0.5,\n"
                      "                        (surfaceSize.x + surfaceSize.y) / 4.0, 1.0);\n"
                      "}\n");
    const Outcome drawn =
        runBinary({"--frame", "0", "--size", "64x32", "--output", dir.path + "/s.png", effect});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const PngFile file = readPng(dir.path + "/s.png");
    ASSERT_TRUE(file.complete);
    const Image &image = file.image;
    // Red (2x + 1) / 128 of 255 at column x, green (2y + 1) / 64 at row y from the bottom.
    EXPECT_EQ(rgbText(image.at(0, 31)), "2,4,191");
    // Row 31 of the image is the bottom one, as rows count from the top. At column 63 red is 127 /
    // 128 of 255, which is 253, and green is 1 / 64 of 255, which rounds to 4.
    EXPECT_EQ(rgbText(image.at(63, 31)), "253,4,191");
    // The top row is y = 31 from the bottom: 63 / 64 of 255 is 251. A surface turned upside down
    // would swap the 4 and the 251.
    EXPECT_EQ(rgbText(image.at(0, 0)), "2,251,191");
    EXPECT_EQ(rgbText(image.at(63, 0)), "253,251,191");
    const Outcome checked = runBinary({"--check", effect});
    EXPECT_EQ(checked.exitCode, 0);
    // The fed input is a note and not an error, so it goes with exit code 0.
    EXPECT_NE(checked.err.find(effect + ": note: input 'surfacePosition' (vec2) fed by the "
                                        "viewer's vertex shader"),
              std::string::npos)
        << checked.err;
}

// Used by two tests. In the engine test what is only a label, but in the test of unfed inputs it
// becomes part of the message looked for and must match it to the letter.
struct EngineCase {
    const char *what;
    std::string text;
};

// An effect written for an engine draws its texture at the coordinates it is fed, texel for
// pixel, tinted by the colour it is fed (white), and the same bytes on every run.
TEST(SavedEffects, AnEngineEffectDrawsItsTextureWithTheFedCoordinates) {
    const TempDir dir;
    std::vector<std::array<unsigned char, 3>> pixels;
    pixels.reserve(32);
    for (int i = 0; i < 8 * 4; ++i) {
        // Red is different in each of the 32 texels, so a picture that is flipped or shifted
        // cannot match. The largest values are 248, 255 and 200, so the casts lose nothing.
        pixels.push_back({static_cast<unsigned char>(i * 8),
                          static_cast<unsigned char>(255 - i * 5),
                          static_cast<unsigned char>(i % 3 * 100)});
    }
    const std::string image = dir.path + "/picture.png";
    writeRgbPng(image, 8, 4, pixels);
    // Whatever a case multiplies or averages must leave the texel as it is: step(-1.0, x) is 1
    // from x = -1 up, the fed colour is white, and the mean of two equal coordinates is that
    // coordinate. An input is thus really used, and a wrong value in it shows.
    const std::vector<EngineCase> cases = {
        {"3.30 ins",
         "#version 330\nin vec2 fragTexCoord;\nin vec4 fragColor;\nin vec3 fragPosition;\n"
         "uniform sampler2D texture0;\nout vec4 finalColor;\n"
         "void main() {\n    finalColor = texture(texture0, fragTexCoord) * fragColor *\n"
         "                 vec4(step(-1.0, fragPosition.x));\n}\n"},
        {"varyings",
         "varying vec2 vUv;\nvarying vec3 vColor;\nuniform sampler2D texture0;\n"
         "void main() { gl_FragColor = vec4(texture2D(texture0, vUv).rgb * vColor, 1.0); }\n"},
        {"other names",
         "#version 330\nsmooth in highp vec4 v_texcoord;\n"
         "in vec2 TexCoords;\nin vec4 v_color;\nuniform sampler2D texture0;\nout vec4 c;\n"
         "void main() { c = texture(texture0, (v_texcoord.xy + TexCoords) / 2.0) * v_color; }\n"},
        // An input's location is copied to the output that feeds it (GLSL 4.10 and later;
        // Mesa's softpipe stops at 3.30, and the case is left out there).
        {"a location", "#version 420\nlayout(location = 1) smooth in highp vec4 v_texcoord;\n"
                       "uniform sampler2D texture0;\nout vec4 c;\n"
                       "void main() { c = texture(texture0, v_texcoord.xy); }\n"},
        {"declarations in both branches of an #if",
         "#version 330\n#if __VERSION__ >= 130\nin vec2 vTexCoord;\nout vec4 c;\n#define PIXEL c\n"
         "#else\nvarying vec2 vTexCoord;\n#define PIXEL gl_FragColor\n#endif\n"
         "uniform sampler2D texture0;\n"
         "void main() { PIXEL = texture(texture0, vTexCoord); }\n"},
        {"ES 3.00", "#version 300 es\nprecision highp float;\nin vec2 uv;\n"
                    "uniform sampler2D texture0;\nout vec4 c;\n"
                    "void main() { c = texture(texture0, uv); }\n"},
    };
    // The texture is read back from its file, so both sides of the comparison come through the
    // same reader.
    const PngFile expected = readPng(image);
    ASSERT_TRUE(expected.complete);
    for (const EngineCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string effect = dir.path + "/engine.frag";
        writeFile(effect, c.text);
        std::vector<std::vector<unsigned char>> runs;
        for (const char *name : {"/one.png", "/two.png"}) {
            // The size equals the texture's 8 x 4, so each pixel's centre falls on a texel's
            // centre and no neighbour is mixed in.
            const Outcome drawn =
                runBinary({"--frame", "0", "--size", "8x4", "--output", dir.path + name,
                           "--texture", "texture0=" + image, effect});
            // Comes before the check of the exit code, since a driver without GLSL 4.20 is allowed
            // to refuse that case.
            if (drawn.err.find("GLSL 4.20 is not supported") != std::string::npos) {
                break;
            }
            ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
            // Drawing stays silent about the inputs it feeds; the notes are for --check.
            EXPECT_EQ(drawn.err, "");
            runs.push_back(readBytes(dir.path + name));
        }
        // The break above leaves only the loop over the two runs. Without this the pictures of the
        // case before, still in the folder, would be compared.
        if (runs.size() < 2) {
            std::printf("the driver has no GLSL 4.20: case '%s' left out\n", c.what);
            continue;
        }
        // Compares the files byte for byte and not just their pixels, so the way the picture is
        // written has to repeat too.
        EXPECT_EQ(runs[0], runs[1]);
        const PngFile drawn = readPng(dir.path + "/one.png");
        ASSERT_TRUE(drawn.complete);
        EXPECT_TRUE(samePixels(drawn.image, expected.image));
    }
    // --check says what each input was fed.
    writeFile(dir.path + "/engine.frag", cases[0].text);
    const Outcome checked =
        runBinary({"--check", "--texture", "texture0=" + image, dir.path + "/engine.frag"});
    EXPECT_EQ(checked.exitCode, 0);
    // Ends inside the quotation mark, so each search goes on with the input's name and closes the
    // quote.
    const std::string fed = dir.path + "/engine.frag: note: input '";
    EXPECT_NE(checked.err.find(fed + "fragTexCoord' (vec2) fed by the viewer's vertex shader: "
                                     "texture coordinates, 0 to 1 over the picture"),
              std::string::npos)
        << checked.err;
    EXPECT_NE(checked.err.find(fed + "fragColor' (vec4) fed by the viewer's vertex shader: "
                                     "opaque white"),
              std::string::npos)
        << checked.err;
    EXPECT_NE(checked.err.find(fed + "fragPosition' (vec3) fed by the viewer's vertex shader: "
                                     "the picture's coordinates"),
              std::string::npos)
        << checked.err;
}

// An input whose name says nothing (or whose type does not fit what its name says) is written
// by nothing: an error, never an undefined value.
TEST(SavedEffects, AnInputNothingWritesIsAnErrorNamingIt) {
    const TempDir dir;
    // The labels show how an input is named: an array by its type without the size, so weights[2]
    // is vec2[], and a block by its block name, Surface, not by the instance surface. A vec2
    // called uv is fed in the test above, but a float is not.
    const std::vector<EngineCase> cases = {
        {"'vNormal' (vec3)", "varying vec3 vNormal;\n"
                             "void main() { gl_FragColor = vec4(vNormal, 1.0); }\n"},
        {"'uv' (float)",
         "#version 330\nin float uv;\nout vec4 c;\nvoid main() { c = vec4(uv); }\n"},
        {"'weights' (vec2[])", "#version 330\nin vec2 weights[2];\nout vec4 c;\n"
                               "void main() { c = vec4(weights[0], weights[1]); }\n"},
        {"block 'Surface'", "#version 330\nin Surface { vec2 uv; } surface;\nout vec4 c;\n"
                            "void main() { c = vec4(surface.uv, 0.0, 1.0); }\n"},
    };
    for (const EngineCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string effect = dir.path + "/unfed.frag";
        writeFile(effect, c.text);
        // Stops after the colon, so the explanation that follows in the message is left open.
        const std::string message =
            "shader-viewer: " + effect + ": input " + c.what + " is written by nothing: ";
        const Outcome drawn =
            runBinary({"--frame", "0", "--size", "4x4", "--output", dir.path + "/u.png", effect});
        EXPECT_EQ(drawn.exitCode, 1);
        EXPECT_NE(drawn.err.find(message), std::string::npos) << drawn.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path + "/u.png"));
        // Checking has to refuse the same input with the same words as drawing does.
        const Outcome checked = runBinary({"--check", effect});
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_NE(checked.err.find(message), std::string::npos) << checked.err;
    }
}

} // namespace

namespace {

// The examples of these forms: checked without an error or a warning, and drawn.
TEST(SavedEffects, TheExamplesOfEachFormBuildCleanlyAndDraw) {
    const TempDir dir;
    // Each list ends with the effect itself, which is what names the example in a failure's trace.
    const std::vector<std::vector<std::string>> examples = {
        {"--common", examplePath("tiles-common.glsl"), "--buffer",
         "A=" + examplePath("tiles-buffer.frag"), "--uniform", "iChannel0=@buffer A",
         examplePath("tiles.frag")},
        {examplePath("sandbox-rings.frag")},
        {"--texture", "texture0=" + examplePath("brick.png"), examplePath("engine-tint.frag")},
    };
    for (const auto &example : examples) {
        SCOPED_TRACE(example.back());
        const Outcome checked = runBinary(with({"--check"}, example));
        EXPECT_EQ(checked.exitCode, 0) << checked.err;
        // Looks for the words and not for an empty text, because --check may print notes about
        // what it feeds. The search covers the paths in the messages too, so an example's path
        // must not contain either word.
        EXPECT_EQ(checked.err.find("error"), std::string::npos) << checked.err;
        EXPECT_EQ(checked.err.find("warning"), std::string::npos) << checked.err;
        const Outcome drawn = runBinary(with(
            {"--frame", "120", "--size", "100x100", "--output", dir.path + "/e.png"}, example));
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        // More than 200 of the 10000 pixels must be lit, which a black or nearly black picture
        // does not reach.
        EXPECT_GT(countLit(readPng(dir.path + "/e.png").image), 200);
    }
}

} // namespace
