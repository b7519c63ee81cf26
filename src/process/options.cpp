// The viewer's own command-line options: the words that begin with "--", wherever they stand
// among GLUT's options and the two shader paths.
//
// Written by hand rather than with getopt_long: the options must be checked before GLUT opens
// the display (so that a usage error needs none), and at that point argv still holds GLUT's
// single-dash options and their values, which getopt_long would reject as unknown short
// options or reorder away from their values.
#include "process/options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the viewer's double-dash words into an Options record and collects the remaining words as
// positionals. Parsing goes in two stages: each option is looked up in one table, given its value
// and stored at once; then, with every word seen, the rules that span several options are checked.
// The list of given names links the stages, since a stored value alone can't show whether the user
// typed it. A failing step writes one message into problem and returns false, which ends the
// parse. The output pattern is validated here and expanded later, one frame at a time, by a
// function that relies on that validation.
const char usage[] =
    "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n";

// Plain text, not a format string: the %04d in it would be read as a conversion if this were
// passed to printf as the format. A new option needs an entry here, one in knownOptions and a
// branch in applyOption.
const char help[] =
    "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n"
    "Draws the teapot with a vertex and a fragment shader, feeding them the uniform float\n"
    "time (the frame number). Keys: f fixed-function pipeline, s shader program, o spin,\n"
    "l light orbit, ESC quit.\n"
    "\n"
    "Options:\n"
    "  --check         build the pair once, print the compiler's messages as\n"
    "                  FILE:LINE:COLUMN: error: MESSAGE and exit (0 if it links, 1 if not)\n"
    "  --watch         rebuild the pair whenever either file changes; a pair that does\n"
    "                  not link keeps the last good program on screen\n"
    "  --frame N       render frame N to the PNG file named by --output and exit\n"
    "  --frames A:B    render frames A to B, one PNG file each, named by --output\n"
    "  --output FILE   the PNG file to write; for --frames a pattern with one integer\n"
    "                  field, such as frame-%04d.png\n"
    "  --size WxH      size of the rendered pictures in pixels (default 500x500)\n"
    "  --mesh FILE|SHAPE\n"
    "                  draw a model instead of the teapot: an OBJ, PLY, STL or glTF 2.0\n"
    "                  file (.obj .ply .stl .gltf .glb), or a shape: teapot, sphere, cube,\n"
    "                  torus, plane, or quad (fills the drawing, identity matrices); a word\n"
    "                  is a shape only if no file of that name exists\n"
    "  --attribute NAME=SOURCE\n"
    "                  feed the vertex attribute NAME from @position, @normal, @texcoord,\n"
    "                  @colour, @tangent or @bitangent (repeatable)\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "  --              end of the options: a path may then begin with '-'\n";

// A whole decimal number in [low, high], nothing before or after it.
bool parseNumber(const char *text, long low, long high, long &value) {
    // strtol would skip leading blanks and accept a sign, so the first character must already be a
    // digit. This also turns away the empty string.
    if (*text < '0' || *text > '9') {
        return false;
    }
    // strtol sets errno on overflow but doesn't clear it on success, so a stale error would reject
    // a good number. The range test alone isn't enough: where long has 32 bits, an overflowing
    // size comes back as LONG_MAX, which equals INT_MAX and would pass.
    errno = 0;
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// Splits "A<sep>B" and parses both halves.
bool parsePair(const std::string &text, char separator, long low, long high, long &first,
               long &second) {
    // Splits at the first separator only. "1:2:3" leaves "2:3" as the second half, which
    // parseNumber refuses at the colon. first may already be written when the second half fails,
    // so callers pass locals and copy them on success.
    const size_t at = text.find(separator);
    if (at == std::string::npos) {
        return false;
    }
    return parseNumber(text.substr(0, at).c_str(), low, high, first) &&
           parseNumber(text.substr(at + 1).c_str(), low, high, second);
}

// Decides how parseOptions treats a word: a flag refuses "=", while a value option takes the text
// after "=" or else the whole next word.
enum class Kind { flag, value };

struct OptionName {
    const char *name;
    Kind kind;
};

// A name listed here without a branch in applyOption would be accepted and do nothing, because
// that function ends in true.
const OptionName knownOptions[] = {
    {"help", Kind::flag},       {"version", Kind::flag}, {"check", Kind::flag},
    {"watch", Kind::flag},      {"frame", Kind::value},  {"frames", Kind::value},
    {"output", Kind::value},    {"size", Kind::value},   {"mesh", Kind::value},
    {"attribute", Kind::value},
};

// Matches whole names, so an abbreviation such as "--fram" is unknown. The pointer refers to the
// static table and stays valid; null means no such option.
const OptionName *findOption(const std::string &name) {
    for (const OptionName &option : knownOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Stores one option's value; false with problem set when the value is bad.
bool applyOption(const std::string &name, const std::string &value, Options &options,
                 std::string &problem) {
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
        // --frame and --frames write the same fields, so the later one overwrites the earlier.
        // That does no harm, as checkCombination then refuses the pair.
        options.render = true;
        options.sequence = false;
        options.firstFrame = options.lastFrame = frame;
    } else if (name == "frames") {
        long first = 0;
        long last = 0;
        // The order test runs only once both halves have parsed. "4:4" is accepted and still
        // counts as a sequence, so its output name needs an integer field.
        if (!parsePair(value, ':', 0, maxFrameNumber, first, last) || first > last) {
            problem = bad + " (A:B with 0 <= A <= B <= " + std::to_string(maxFrameNumber) + ")";
            return false;
        }
        options.render = true;
        options.sequence = true;
        options.firstFrame = first;
        options.lastFrame = last;
    } else if (name == "output") {
        // checkCombination takes an empty output to mean that none was given, so "--output=" must
        // be stopped here.
        if (value.empty()) {
            problem = bad + " (a file name)";
            return false;
        }
        options.output = value;
    } else if (name == "size") {
        long width = 0;
        long height = 0;
        // The upper limit of INT_MAX makes the narrowing casts below lossless, and the lower limit
        // of 1 rules out empty pictures.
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
    }
    return true;
}

// Options that only make sense together, or not at all together.
bool checkCombination(const Options &options, const std::vector<std::string> &given,
                      std::string &problem) {
    auto wasGiven = [&](const char *name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // The order of this array, not of the command line, sets the wording: "--frames 1:2 --check"
    // reports "--check and --frames cannot be combined".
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
    // render is set only by --frame and --frames, so firstMode can't be null here.
    if (options.render && options.output.empty()) {
        problem = std::string("--") + firstMode + " needs --output";
        return false;
    }
    // Asks whether the option was typed, not what it holds, because the size has a default.
    for (const char *renderOnly : {"output", "size"}) {
        if (wasGiven(renderOnly) && !options.render) {
            problem = std::string("--") + renderOnly + " goes with --frame or --frames";
            return false;
        }
    }
    if (options.render) {
        // Waits until all words are read: whether a field is required depends on sequence, and
        // --frames may come after --output.
        return validOutputPattern(options.output, options.sequence, problem);
    }
    return true;
}

} // namespace

// Starts from default Options, so nothing survives from an earlier call; after a failure, options
// may be partly filled. --help doesn't stop the scan, so a bad word after it still makes the call
// fail.
bool parseOptions(int argc, char **argv, Options &options, std::string &problem) {
    options = Options();
    std::vector<std::string> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // GLUT's single-dash options and their values land in positionals too, in their original
        // order, as does a lone "-".
        if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            options.positionals.push_back(argv[i]);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = word.find('=');
        // For "--frame=12" the equals sign is at 7, so 5 characters from position 2 give "frame".
        // Without one, npos takes the rest of the word.
        const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
        const OptionName *option = findOption(name);
        if (option == nullptr) {
            problem = "unknown option '" + word.substr(0, equals) + "'";
            return false;
        }
        std::string value;
        if (option->kind == Kind::flag) {
            if (equals != std::string::npos) {
                problem = "--" + name + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            // Only the first "=" separates, so "--attribute=NAME=@normal" keeps "NAME=@normal" as
            // its value.
            value = word.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like, even if it begins with "--", and the
            // increment keeps the loop from reading it again.
            value = argv[++i];
        } else {
            problem = "--" + name + " needs a value";
            return false;
        }
        for (const std::string &g : given) {
            // --attribute is repeatable: it says itself which repeats are wrong.
            if (g == name && name != "attribute") {
                problem = "--" + name + " is given twice";
                return false;
            }
        }
        given.push_back(name);
        if (!applyOption(name, value, options, problem)) {
            return false;
        }
    }
    return checkCombination(options, given, problem);
}

const char *usageText() {
    return usage;
}

const char *helpText() {
    return help;
}

// Accepts a small subset of printf's syntax, which frameFileName expands by hand. A single frame
// may have no field or one; a sequence needs exactly one, or all its frames would share a name.
bool validOutputPattern(const std::string &pattern, bool sequence, std::string &problem) {
    int fields = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        // Skips both characters, so the second one can't open a field: "%%d" is a literal percent
        // sign and a "d".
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

// Requires a pattern that validOutputPattern has accepted, since it doesn't check what follows a
// "%". With "frame-%04d.png" and frame 7, the width is 4 and the digits "7", so three zeros are
// added: frame-0007.png.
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
        // The zero is read again by the width loop, where it adds nothing: "04" still gives 4.
        const bool zeroPad = pattern[j] == '0';
        size_t width = 0;
        while (pattern[j] >= '0' && pattern[j] <= '9') {
            width = width * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
        }
        const std::string digits = std::to_string(frame);
        // A number longer than the width is kept whole, so 12345 under %04d stays 12345. The test
        // also keeps the unsigned subtraction from wrapping.
        if (digits.size() < width) {
            name.append(width - digits.size(), zeroPad ? '0' : ' ');
        }
        name += digits;
        i = j;
    }
    return name;
}
