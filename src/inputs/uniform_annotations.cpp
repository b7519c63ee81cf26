// Ranges and defaults written in a shader's file: read as each file is compiled, kept for the
// program built from it, and its defaults sent after each link (through the uniforms' own
// step, so that every option's value, sent after them, wins).
#include "inputs/uniform_annotations.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "inputs/uniform_inputs.h"
#include "base/run.h"

namespace {

// A line's words as the two forms use them: names, numbers, a quoted label, punctuation.
struct Scanner {
    // A reference, not a copy: the string must outlive the Scanner, so a line is never passed as a
    // temporary.
    const std::string &text;
    // An offset rather than a pointer, so a caller can save it and go back (readIUniform) or hand
    // it to a second Scanner over the same line (directiveOf's rest).
    std::size_t at = 0;

    // Newlines never reach here, since eachLine cuts them off; '\r' is skipped so that files with
    // CRLF line ends read the same.
    void skipSpace() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) {
            ++at;
        }
    }
    // Moves past spaces even when it answers false. The bounds test comes first because compare
    // throws when at lies beyond the text.
    bool atEnd() {
        skipSpace();
        // A comment ends what is read, as the compiler would read it.
        return at >= text.size() || text.compare(at, 2, "//") == 0 ||
               text.compare(at, 2, "/*") == 0;
    }
    bool take(char c) {
        skipSpace();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Returns an empty string, without failing, when the next character cannot be in a word, and
    // may return one that starts with a digit; validName rules both out for names.
    std::string word() {
        skipSpace();
        const std::size_t start = at;
        while (at < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[at])) != 0 || text[at] == '_')) {
            ++at;
        }
        return text.substr(start, at - start);
    }
    // On failure at stays in front of what was not a number, so the caller can read the same
    // characters as a word: readValue relies on this for "vec3(...)". On success with "+0.5f", the
    // sign is stepped over, from_chars stops at the f, and at ends after the f.
    bool number(double &value) {
        skipSpace();
        const char *begin = text.data() + at;
        const char *end = text.data() + text.size();
        // from_chars takes no '+', which shaders' numbers may carry.
        if (begin < end && *begin == '+') {
            ++begin;
        }
        const auto [stop, error] = std::from_chars(begin, end, value);
        // from_chars itself accepts "inf" and "nan", so the finite test is what refuses them; a
        // number too large for a double comes back as an error.
        if (error != std::errc() || !std::isfinite(value)) {
            return false;
        }
        // A GLSL float may end in f: "0.5f".
        const char *after = stop;
        if (after < end && (*after == 'f' || *after == 'F')) {
            ++after;
        }
        at = static_cast<std::size_t>(after - text.data());
        return true;
    }
    bool quoted(std::string &value) {
        skipSpace();
        if (at >= text.size() || text[at] != '"') {
            return false;
        }
        // The next quote always closes the label, as there are no escapes. For "" the closing
        // quote is at + 1, the length comes to 0, and an empty label is a success.
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string::npos) {
            return false;
        }
        value = text.substr(at + 1, close - at - 1);
        at = close + 1;
        return true;
    }
};

// word() yields only letters, digits and underscores, so emptiness and a leading digit are all
// that is left to check.
bool validName(const std::string &name) {
    return !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) == 0;
}

// #iUniform's types: the GLSL type declared, its components, whether whole numbers only.
struct AnnotatedType {
    // The key looked up, as the shader's author wrote it; it differs from declared only for color3
    // and color4, which GLSL does not know.
    const char *written;
    const char *declared;
    int components;
    bool whole;
    bool colour;
};

// readIUniform's message lists these types by hand, so a type added here has to be added there
// too.
const AnnotatedType annotatedTypes[] = {
    {"float", "float", 1, false, false}, {"int", "int", 1, true, false},
    {"vec2", "vec2", 2, false, false},   {"vec3", "vec3", 3, false, false},
    {"vec4", "vec4", 4, false, false},   {"ivec2", "ivec2", 2, true, false},
    {"ivec3", "ivec3", 3, true, false},  {"ivec4", "ivec4", 4, true, false},
    {"color3", "vec3", 3, false, true},  {"color4", "vec4", 4, false, true},
};

// The pointer is into the static table, so it stays valid; an unknown or empty word gives nullptr,
// which both callers test before use.
const AnnotatedType *annotatedType(const std::string &written) {
    for (const AnnotatedType &type : annotatedTypes) {
        if (written == type.written) {
            return &type;
        }
    }
    return nullptr;
}

std::string numberText(double value) {
    // %g keeps six significant digits, at most 13 characters such as -1.23457e+308, so 32 is
    // ample. The text is for messages only; the values themselves keep full precision.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string valuesText(const std::vector<double> &values) {
    std::string text;
    for (const double value : values) {
        text += (text.empty() ? "" : ", ") + numberText(value);
    }
    return text;
}

// What follows the directive's word, when the line is one of the forms: "parameter" for
// #pragma parameter, "iUniform" for #iUniform; empty otherwise.
std::string directiveOf(const std::string &line, std::size_t &rest) {
    // Spaces may stand before and after the '#', since take and word skip them. word() reads a
    // whole identifier, so "#iUniforms" does not match. rest is set only when a form is found, to
    // the offset just after its last word.
    Scanner scan{line};
    if (!scan.take('#')) {
        return "";
    }
    std::string first = scan.word();
    if (first == "iUniform") {
        rest = scan.at;
        return first;
    }
    if (first == "pragma" && scan.word() == "parameter") {
        rest = scan.at;
        return "parameter";
    }
    return "";
}

// Checks the range and clamps the default into it; false with problem set when the range is
// no range.
bool placeInRange(UniformAnnotation &annotation, std::vector<AnnotationProblem> &problems,
                  std::string &problem) {
    if (!annotation.ranged) {
        return true;
    }
    // Has to come before the clamping: std::clamp is undefined when the least is above the
    // greatest. Equal bounds pass and pin the value.
    if (annotation.minimum > annotation.maximum) {
        problem = "its range " + numberText(annotation.minimum) + " to " +
                  numberText(annotation.maximum) + " is empty (the least is written first)";
        return false;
    }
    if (annotation.step < 0.0) {
        problem = "its step " + numberText(annotation.step) + " is below 0";
        return false;
    }
    // Clamped in a copy so that the note can show both versions: a default of 2 in the range 0 to
    // 1 is reported as 2 and starts at 1. Each component is clamped on its own.
    std::vector<double> clamped = annotation.value;
    for (double &value : clamped) {
        value = std::clamp(value, annotation.minimum, annotation.maximum);
    }
    if (clamped != annotation.value) {
        // This goes straight into problems as a note and the function still returns true, so the
        // annotation is kept; text left in problem with a false return drops the line instead.
        problems.push_back(
            {annotation.line,
             "the default " + valuesText(annotation.value) + " of '" + annotation.name +
                 "' lies outside " + numberText(annotation.minimum) + " to " +
                 numberText(annotation.maximum) + "; it starts at " + valuesText(clamped),
             true});
        annotation.value = clamped;
    }
    return true;
}

// #pragma parameter NAME "Label" DEFAULT MIN MAX [STEP]
bool readParameter(Scanner &scan, UniformAnnotation &annotation, std::string &problem) {
    annotation.name = scan.word();
    if (!validName(annotation.name)) {
        problem = "#pragma parameter needs a uniform's name first";
        return false;
    }
    if (!scan.quoted(annotation.label)) {
        problem = "#pragma parameter " + annotation.name + " needs a quoted label after the name";
        return false;
    }
    // In the order written: default, least, greatest, step.
    double numbers[4] = {};
    int count = 0;
    while (count < 4 && !scan.atEnd()) {
        if (!scan.number(numbers[count])) {
            problem = "#pragma parameter " + annotation.name +
                      ": the default, least, greatest and step must be numbers";
            return false;
        }
        ++count;
    }
    // Three or four numbers pass. With two, count is 2 and the message says "given 2"; with five,
    // the loop stops at 4 with text still left, and it says "given more".
    if (count < 3 || !scan.atEnd()) {
        problem = "#pragma parameter " + annotation.name +
                  " takes a default, a least and a greatest value and a step after its label, " +
                  "given " + (count < 3 ? std::to_string(count) : std::string("more"));
        return false;
    }
    annotation.value = {numbers[0]};
    annotation.ranged = true;
    annotation.minimum = numbers[1];
    annotation.maximum = numbers[2];
    annotation.step = count == 4 ? numbers[3] : 0.0;
    return true;
}

// VALUE: a number, or TYPE(NUMBERS) with one number for every component or one for all.
bool readValue(Scanner &scan, const AnnotatedType &type, const std::string &written,
               std::vector<double> &values) {
    // A bare number is enough only for a one-component type: "float x = 1" passes, while "vec3 x =
    // 1" is refused and must be written vec3(1).
    double single = 0.0;
    if (scan.number(single)) {
        values.assign(static_cast<std::size_t>(type.components), single);
        return type.components == 1;
    }
    const std::string constructor = scan.word();
    // Either spelling is taken, so a color3 may be given as color3(1, 0, 0) or vec3(1, 0, 0).
    if ((constructor != written && constructor != type.declared) || !scan.take('(')) {
        return false;
    }
    // Reads at least one number, so empty brackets fail. It appends, so values must arrive empty,
    // as a new annotation's are.
    do {
        double value = 0.0;
        if (!scan.number(value)) {
            return false;
        }
        values.push_back(value);
    } while (scan.take(','));
    if (!scan.take(')')) {
        return false;
    }
    // vec3(0.5) becomes 0.5, 0.5, 0.5; vec3(1, 2) keeps its two numbers and fails the count below.
    if (values.size() == 1) {
        values.assign(static_cast<std::size_t>(type.components), values[0]);
    }
    return values.size() == static_cast<std::size_t>(type.components);
}

// #iUniform TYPE NAME = VALUE [in {MIN, MAX}] [step S]
bool readIUniform(Scanner &scan, UniformAnnotation &annotation, std::string &problem) {
    annotation.type = scan.word();
    const AnnotatedType *type = annotatedType(annotation.type);
    annotation.name = scan.word();
    if (type == nullptr) {
        problem = "#iUniform: '" + annotation.type +
                  "' is not a type it takes (float, int, vec2 to vec4, ivec2 to ivec4, color3, "
                  "color4)";
        return false;
    }
    if (!validName(annotation.name)) {
        problem = "#iUniform " + annotation.type + " needs a uniform's name";
        return false;
    }
    annotation.colour = type->colour;
    const std::string what = "#iUniform " + annotation.type + " " + annotation.name;
    if (!scan.take('=') || !readValue(scan, *type, annotation.type, annotation.value)) {
        problem = what + " needs = and a value of " + std::to_string(type->components) +
                  (type->components == 1 ? " number" : " numbers");
        return false;
    }
    // The word after the value may be "in" or already "step". For "= 0.5 step 0.1" the test below
    // consumes "step", finds it is not "in", and at is put back here so that the step's own check
    // can read it again.
    const std::size_t afterValue = scan.at;
    if (scan.word() == "in") {
        if (!scan.take('{') || !scan.number(annotation.minimum) || !scan.take(',') ||
            !scan.number(annotation.maximum) || !scan.take('}')) {
            problem = what + ": a range is written in {LEAST, GREATEST}";
            return false;
        }
        // Set only once the closing brace is read; placeInRange checks and clamps nothing without
        // it.
        annotation.ranged = true;
    } else {
        scan.at = afterValue;
    }
    if (!scan.atEnd()) {
        if (scan.word() != "step" || !scan.number(annotation.step)) {
            problem =
                what + ": only a range (in {LEAST, GREATEST}) and a step may follow the value";
            return false;
        }
        if (!scan.atEnd()) {
            problem = what + ": nothing may follow the step";
            return false;
        }
    }
    // Judged by value, not spelling: 3.0 passes for an int and 2.5 is refused. It looks at the
    // default as written, before placeInRange clamps it.
    if (type->whole) {
        for (const double value : annotation.value) {
            if (value != std::floor(value)) {
                problem =
                    what + ": an integer type takes whole numbers, given " + numberText(value);
                return false;
            }
        }
    }
    return true;
}

// Each line of text with its number, from 1.
template <typename Visit> void eachLine(const std::string &text, Visit visit) {
    std::size_t start = 0;
    int number = 1;
    // The <= gives text that ends in a newline one last empty line, and empty text a single one.
    // For "a\n", start goes 0, 2, 3: "a" is visited, then "", then the loop ends.
    // withPlainDeclarations needs this to rebuild the text exactly.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        visit(text.substr(start, end - start), number, start, end);
        start = end + 1;
        ++number;
    }
}

// annotatedSource adds to pending as each file is compiled, keepAnnotationsFor moves the lot under
// the program being linked, and programAnnotations reads it from there.
struct AnnotationsState {
    // Read from the texts compiled since the last link, kept for the program linked next.
    std::vector<UniformAnnotation> pending;
    std::map<GLuint, std::vector<UniformAnnotation>> byProgram;
    // What was last said of each file: said again only when it changes.
    std::map<std::string, std::vector<std::string>> said;
    bool stepsAdded = false;
};

AnnotationsState &annotationsState() {
    return runPart<AnnotationsState>();
}

// The flag makes a repeated start-up harmless: the defaults' step is hooked in once for each
// state.
void addSteps() {
    auto &held = annotationsState();
    if (!held.stepsAdded) {
        useAnnotatedDefaults();
        held.stepsAdded = true;
    }
}

} // namespace

void keepAnnotationsFor(GLuint program) {
    auto &held = annotationsState();
    // Everything pending is credited to this program, so the compiles of two programs must not be
    // interleaved before their links. A relink replaces the program's earlier list, with an empty
    // one if its files no longer hold annotations.
    held.byProgram[program] = std::move(held.pending);
    // A vector that has been moved from has no promised content; clearing it keeps these
    // annotations from reaching the next program.
    held.pending.clear();
}

std::string annotatedSource(const std::string &text, GLenum /*type*/, const char *path) {
    // The viewer's own texts carry none; an included file's are not read (its lines are not
    // the compiled file's).
    if (path == nullptr) {
        return text;
    }
    auto &held = annotationsState();
    std::vector<AnnotationProblem> problems;
    std::vector<UniformAnnotation> found = parseUniformAnnotations(text, path, problems);
    std::vector<std::string> lines;
    lines.reserve(problems.size());
    for (const AnnotationProblem &problem : problems) {
        lines.push_back(std::string(path) + ":" + std::to_string(problem.line) +
                        (problem.note ? ": note: " : ": warning: ") + problem.message);
    }
    // A file not seen before starts with an empty list, so one without problems prints nothing.
    // When problems go away the empty list is stored, and the same problem coming back later is
    // said again.
    std::vector<std::string> &said = held.said[path];
    if (lines != said) {
        for (const std::string &line : lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        said = lines;
    }
    // A line may be refused as an annotation and still need rewriting: "#iUniform float gain =
    // oops" gives no default but becomes "uniform float gain;", so the uniform exists for the
    // compiler.
    if (found.empty()) {
        return text.find("#iUniform") == std::string::npos ? text : withPlainDeclarations(text);
    }
    // Added to, not replaced, because a program may be built from several files before its one
    // link.
    held.pending.insert(held.pending.end(), found.begin(), found.end());
    return withPlainDeclarations(text);
}

std::vector<UniformAnnotation> parseUniformAnnotations(const std::string &text,
                                                       const std::string &file,
                                                       std::vector<AnnotationProblem> &problems) {
    std::vector<UniformAnnotation> annotations;
    eachLine(text, [&](const std::string &line, int number, std::size_t, std::size_t) {
        std::size_t rest = 0;
        const std::string directive = directiveOf(line, rest);
        if (directive.empty()) {
            return;
        }
        Scanner scan{line, rest};
        UniformAnnotation annotation;
        annotation.file = file;
        annotation.line = number;
        std::string problem;
        const bool read = directive == "parameter" ? readParameter(scan, annotation, problem)
                                                   : readIUniform(scan, annotation, problem);
        // The range is checked only after a successful read; whichever of the two fails has filled
        // problem.
        if (!read || !placeInRange(annotation, problems, problem)) {
            problems.push_back({number, problem + "; the line is ignored", false});
            return;
        }
        // Names are not compared, so a uniform annotated twice is listed twice, in file order.
        annotations.push_back(annotation);
    });
    return annotations;
}

std::string withPlainDeclarations(const std::string &text) {
    std::string result;
    result.reserve(text.size());
    eachLine(text, [&](const std::string &line, int, std::size_t, std::size_t end) {
        std::size_t rest = 0;
        std::string replaced = line;
        if (directiveOf(line, rest) == "iUniform") {
            Scanner scan{line, rest};
            const std::string written = scan.word();
            const std::string name = scan.word();
            const AnnotatedType *type = annotatedType(written);
            // Only the type and name matter here, not the value. The rest of the line, a trailing
            // comment included, is dropped: "#iUniform color3 tint = color3(1)" becomes "uniform
            // vec3 tint;".
            if (type != nullptr && validName(name)) {
                replaced = std::string("uniform ") + type->declared + " " + name + ";";
            }
        }
        result += replaced;
        // end is the text's size only on the last line, which had no newline, so none is added
        // there.
        if (end < text.size()) {
            result += '\n';
        }
    });
    return result;
}

UniformSetting annotatedSetting(const UniformAnnotation &annotation) {
    UniformSetting setting;
    setting.name = annotation.name;
    setting.origin = annotation.file + ":" + std::to_string(annotation.line);
    setting.numbers = annotation.value;
    // True as soon as one component has a fractional part: 1, 0.5 gives true, while 1, 2 gives
    // false even for a vec2.
    setting.fractions = std::any_of(annotation.value.begin(), annotation.value.end(),
                                    [](double value) { return value != std::floor(value); });
    setting.annotated = true;
    return setting;
}

std::vector<UniformAnnotation> programAnnotations(GLuint program) {
    const auto &held = annotationsState();
    // Looked up with find, so that asking about an unknown program gives an empty list without
    // adding an entry. The caller gets a copy, which a later relink does not change.
    const auto found = held.byProgram.find(program);
    return found == held.byProgram.end() ? std::vector<UniformAnnotation>() : found->second;
}

void setUpUniformAnnotations() {
    addSteps();
}
