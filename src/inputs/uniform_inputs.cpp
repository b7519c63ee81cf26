// The values given to a program's own uniforms, in the order given, sent after every link
// and when a uniforms file changes.
#include "inputs/uniform_inputs.h"

#include <algorithm>
#include <map>
#include <set>

#include "inputs/audio_channel.h"
#include "inputs/input_report.h"
#include "inputs/textures.h"
#include "inputs/uniform_annotations.h"
#include "inputs/uniform_declarations.h"
#include "inputs/uniform_sources.h"
#include "inputs/uniform_values.h"
#include "base/file_watch.h"
#include "base/run.h"
#include "base/source_file.h"
#include "program/passes.h"
#include "program/program_builder.h"
#include "program/build_messages.h"
#include "program/shader_includes.h"
#include "viewer/scene_state.h"

namespace {

struct UniformsFile {
    std::string path;
    // The settings of its last reading; a line in error keeps the setting its name had.
    std::vector<UniformSetting> settings;
};

// In the order given: a setting of its own, or the settings of files[file].
struct Entry {
    int file = -1;
    UniformSetting setting;
};

// What the last application fed without an option and nothing given later replaced: the
// location, the uniform's declared name and the note.
struct Fed {
    GLint location;
    std::string declared;
    std::string note;
};

// The two shaders' sources as GL holds them, read once per application and only when a name
// is missing.
struct ProgramSources {
    GLuint program = 0;
    // One for each row of stageKinds.
    std::vector<std::string> texts;
};

// The texts of program's shaders as GL holds them, one for each row of stageKinds ("" for a
// kind it has not), for finding declarations in every stage.
std::vector<std::string> heldTexts(GLuint program) {
    const std::vector<HeldShader> attached = attachedShaders(program);
    std::vector<std::string> texts(stageKindCount);
    for (std::size_t i = 0; i < stageKindCount; ++i) {
        const GLuint shader = heldShader(attached, stageKinds[i].kind);
        if (shader != 0) {
            texts[i] =
                objectText(shader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
        }
    }
    return texts;
}

// The files of stages, one for each row of stageKinds (null for a kind it has not, or of the
// viewer's own text).
std::vector<const char *> filesByKind(const Stages &stages) {
    std::vector<const char *> paths(stageKindCount);
    for (std::size_t i = 0; i < stageKindCount; ++i) {
        paths[i] = stagePath(stages, stageKinds[i].kind);
    }
    return paths;
}

// The values given, the files they are read from, and what the last application made of them.
struct UniformInputsState {
    std::vector<Entry> entries;
    std::vector<UniformsFile> files;
    // Fed without options (fragment-only mode), applied before the entries so that any of theirs
    // wins.
    std::vector<UniformSetting> implicitSettings;
    // What the last application fed without an option and nothing given later replaced.
    std::vector<Fed> fed;
    bool pointerUsed = false;
    // Under --watch a file may come to use any source: the hooks are made ready for it.
    bool watchingFiles = false;
    std::vector<UniformsReloadStep> reloadSteps;
    // The program builder's steps are added once, however often the inputs are set up.
    bool stepsAdded = false;
    // The values' after-link step, added once by the first that needs it.
    bool linkStepAdded = false;
    // The uniforms the last application named (given a value, or said why not), by GL's name.
    std::set<std::string> given;
    // The conventions' inputs declared with a type they cannot take: --check's note at the
    // declaration says so in place of "given no value" (the warning on screen stays the same).
    std::set<std::string> mistyped;
    // The settings of the last application whose uniform the sources declare but the compiler
    // removed: --check notes them.
    std::vector<UniformSetting> removedSettings;
    // The last setting of each name that fitted its uniform, by the name as written.
    std::map<std::string, UniformSetting> lastGood;

    ProgramSources programSources;
};

UniformInputsState &uniformInputs() {
    return runPart<UniformInputsState>();
}

const ProgramSources &sourcesOf(GLuint program) {
    auto &held = uniformInputs();
    if (held.programSources.program != program) {
        held.programSources = ProgramSources();
        held.programSources.program = program;
        held.programSources.texts = heldTexts(program);
    }
    return held.programSources;
}

// Where the messages of one application go: said at once (a link) or kept for the status
// line of a reloaded file, whose own lines alone are told.
struct Report {
    int onlyFile = -1;
    std::vector<std::string> *lines = nullptr;
    int errors = 0;
};

void error(Report &report, int file, const std::string &message) {
    if (report.lines == nullptr) {
        inputError(message);
    } else if (file == report.onlyFile) {
        report.lines->push_back("shader-viewer: " + message);
        ++report.errors;
    }
}

void warning(Report &report, int file, const std::string &message) {
    if (report.lines == nullptr) {
        inputWarning(message);
    } else if (file == report.onlyFile) {
        report.lines->push_back("shader-viewer: warning: " + message);
    }
}

// What --check says a convention's input is fed, for the type the shader declares it: the
// convention's own note where that is its type, else exactly what reaches it.
std::string fedAs(const UniformSetting &setting, GLenum type) {
    const std::string base = setting.name + " is fed ";
    for (const LiveFedAs &other : liveSourceKind(setting.live).fedAs) {
        if (other.type != 0 && other.type == type) {
            const bool ownType = setting.fedComponents == 0 ||
                                 setting.fedComponents == uniformType(type)->components;
            return base + (other.afterNote ? setting.fedNote + other.text
                           : ownType       ? setting.fedNote
                                           : std::string(other.text));
        }
    }
    return base + setting.fedNote;
}

// Applies one setting; false when its value does not fit the uniform (said in report).
bool applySetting(GLuint program, const std::vector<ActiveUniform> &uniforms,
                  const UniformSetting &setting, int file, Report &report) {
    auto &held = uniformInputs();
    // Another module's kind of value (an image for a sampler) is that module's to send; a
    // setting for another pass is that pass's.
    if (!setting.source.empty() ||
        (!setting.pass.empty() && setting.pass != programPass(program))) {
        return true;
    }
    const bool implicit = !setting.fedNote.empty();
    const ActiveUniform *uniform = nullptr;
    int element = 0;
    const UniformLookup found = findUniform(uniforms, setting.name, uniform, element);
    if ((implicit || setting.annotated) && found != UniformLookup::found) {
        return true;
    }
    if (setting.annotated && setting.live == LiveSource::none) {
        // The file's own default: one that does not fit its uniform is ignored with a word.
        UniformValue value;
        std::string problem;
        if (!fitNumbers(*uniform, element, setting, value, problem)) {
            warning(report, file,
                    setting.origin + ": the annotated default is ignored: " + problem);
            return true;
        }
    }
    if (found == UniformLookup::absent) {
        // Compilers remove the uniforms a shader does not use: one the sources declare is a
        // --check note, not a warning after every link. One declared nowhere is a slip.
        const std::string declared = setting.name.substr(0, setting.name.find_first_of(".["));
        const ProgramSources &sources = sourcesOf(program);
        if (std::any_of(sources.texts.begin(), sources.texts.end(), [&](const std::string &text) {
                return uniformDeclarationLine(text, declared) > 0;
            })) {
            held.removedSettings.push_back(setting);
            return true;
        }
        // Among several passes, an unscoped setting is for those that have the uniform: one
        // no pass has is said once every pass is built.
        if (setting.pass.empty() && !onePass()) {
            return true;
        }
        std::vector<std::string> names;
        names.reserve(uniforms.size());
        for (const ActiveUniform &active : uniforms) {
            names.push_back(active.name);
        }
        const std::string meant = likelyMeant(setting.name, names);
        warning(report, file,
                setting.origin + ": the program has no active uniform '" + setting.name +
                    "' (no shader declares it)" +
                    (meant.empty() ? std::string() : "; did you mean '" + meant + "'?"));
        return true;
    }
    if (found == UniformLookup::pastEnd) {
        error(report, file,
              setting.origin + ": uniform '" + uniform->name + "' is " +
                  withArticle(describeUniform(*uniform)) + ", given element " +
                  std::to_string(element));
        return false;
    }
    const GLint location = uniformLocation(program, *uniform, element);
    if (implicit) {
        // A convention's name declared of another type is not the convention's: it is left
        // unfed, and --check's note says it reads 0.
        UniformValue value;
        std::string problem;
        const bool fits = setting.live != LiveSource::none
                              ? liveSourceFits(setting.live, uniform->type)
                              : fitNumbers(*uniform, element, setting, value, problem);
        if (!fits) {
            // Said at the declaration instead of "given no value": the type is the slip.
            const std::string takes =
                setting.live != LiveSource::none ? liveSourceGives(setting.live) : "a float";
            held.fed.push_back({location, uniform->declared,
                                setting.name + " is declared " + uniformTypeName(uniform->type) +
                                    " here, and reads 0: it is fed to " + takes});
            held.mistyped.insert(uniform->name);
            return true;
        }
        held.fed.push_back({location, uniform->declared, fedAs(setting, uniform->type)});
    } else {
        held.fed.erase(std::remove_if(held.fed.begin(), held.fed.end(),
                                      [&](const Fed &f) { return f.location == location; }),
                       held.fed.end());
    }
    // Named, so --check does not add a note to the error already said.
    held.given.insert(uniform->name);
    if (setting.live != LiveSource::none) {
        if (!liveSourceFits(setting.live, uniform->type)) {
            error(report, file,
                  setting.origin + ": uniform '" + setting.name + "' is " +
                      withArticle(uniformTypeName(uniform->type)) + ", given " +
                      liveSourceName(setting.live) + ", which gives " +
                      liveSourceGives(setting.live));
            return false;
        }
        // Without a sound the loudness reads 0 all along: said, as @audio without one is.
        if (setting.live == LiveSource::volume && !audioOpen()) {
            error(report, file,
                  setting.origin + ": @volume reads the sound of --audio FILE, and none is given");
        }
        addLiveBinding(location, uniform->type, setting.live);
    } else {
        UniformValue value;
        std::string problem;
        if (!fitNumbers(*uniform, element, setting, value, problem)) {
            error(report, file, setting.origin + ": " + problem);
            return false;
        }
        value.location = location;
        removeLiveBinding(location);
        sendUniformValue(value);
    }
    // The viewer sends its frame counter to time before every draw: a value of the user's
    // for it wins by taking that location away.
    if (uniform->name == "time" && !uniform->array && program == scene().shaderProgram) {
        scene().timeLoc = -1;
    }
    return true;
}

// A setting whose value does not fit leaves its uniform at the last good value it had, also
// in a program rebuilt later under --watch, which starts from zeros: that value is sent again.
void applyOrKeep(GLuint program, const std::vector<ActiveUniform> &uniforms,
                 const UniformSetting &setting, int file, Report &report) {
    auto &held = uniformInputs();
    if (applySetting(program, uniforms, setting, file, report)) {
        if (setting.source.empty()) {
            held.lastGood[setting.name] = setting;
        }
        return;
    }
    const auto good = held.lastGood.find(setting.name);
    if (good != held.lastGood.end()) {
        // Said already: the last good value, if it fits this program, is sent without a word.
        std::vector<std::string> unsaid;
        Report quiet;
        quiet.onlyFile = -2;
        quiet.lines = &unsaid;
        applySetting(program, uniforms, good->second, file, quiet);
    }
}

void applyAll(GLuint program, Report &report) {
    auto &held = uniformInputs();
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    clearLiveBindings(program);
    held.given.clear();
    held.mistyped.clear();
    held.fed.clear();
    held.removedSettings.clear();
    // A program rebuilt under --watch may have the name of the one before.
    held.programSources = ProgramSources();
    // The file's own defaults first: everything else given wins.
    for (const UniformAnnotation &annotation : programAnnotations(program)) {
        applySetting(program, uniforms, annotatedSetting(annotation), -1, report);
    }
    for (const UniformSetting &setting : held.implicitSettings) {
        applySetting(program, uniforms, setting, -1, report);
    }
    for (const Entry &entry : held.entries) {
        if (entry.file < 0) {
            applyOrKeep(program, uniforms, entry.setting, -1, report);
            continue;
        }
        for (const UniformSetting &setting : held.files[static_cast<size_t>(entry.file)].settings) {
            applyOrKeep(program, uniforms, setting, entry.file, report);
        }
    }
}

void afterLink(GLuint program) {
    Report report;
    applyAll(program, report);
}

// Reads files[index] again: its settings replace those of the reading before, except that a
// line in error keeps what its name had. Problems go to lines, or are said when lines is null.
bool readUniformsFile(int index, std::vector<std::string> *lines, int &errors,
                      std::string &reason) {
    auto &held = uniformInputs();
    UniformsFile &file = held.files[static_cast<size_t>(index)];
    std::string text;
    if (readBoundedFile(file.path.c_str(), text, reason) != FileRead::whole) {
        const std::string message = "cannot read " + file.path + ": " + reason;
        if (lines == nullptr) {
            inputError(message);
        }
        ++errors;
        return false;
    }
    std::vector<UniformsFileProblem> problems;
    std::vector<UniformSetting> settings = parseUniformsText(text, file.path, problems);
    for (const UniformsFileProblem &problem : problems) {
        const std::string message =
            file.path + ":" + std::to_string(problem.line) + ": " + problem.message;
        if (lines == nullptr) {
            inputError(message);
        } else {
            lines->push_back("shader-viewer: " + message);
        }
        ++errors;
        if (problem.name.empty()) {
            continue;
        }
        for (const UniformSetting &old : file.settings) {
            if (old.name == problem.name) {
                settings.push_back(old);
            }
        }
    }
    file.settings = settings;
    return true;
}

bool usesPointer(const UniformSetting &setting) {
    return setting.live == LiveSource::mouse;
}

bool anyLive() {
    auto &held = uniformInputs();
    for (const UniformSetting &setting : held.implicitSettings) {
        if (setting.live != LiveSource::none) {
            return true;
        }
    }
    for (const Entry &entry : held.entries) {
        if (entry.file < 0 && entry.setting.live != LiveSource::none) {
            return true;
        }
    }
    for (const UniformsFile &file : held.files) {
        for (const UniformSetting &setting : file.settings) {
            if (setting.live != LiveSource::none) {
                return true;
            }
        }
    }
    // A watched file may gain live values: the hook costs nothing without bindings.
    return held.watchingFiles;
}

InputReload reload(int index) {
    auto &held = uniformInputs();
    InputReload result;
    int errors = 0;
    std::string reason;
    if (!readUniformsFile(index, &result.lines, errors, reason)) {
        result.outcome = "cannot read it (" + reason + "), the last values stay";
        return result;
    }
    for (const UniformSetting &setting : held.files[static_cast<size_t>(index)].settings) {
        held.pointerUsed = held.pointerUsed || usesPointer(setting);
        // A pass named in a line saved since start-up, which checked the others.
        const bool known =
            setting.pass.empty() || setting.pass == "image" ||
            std::any_of(programPasses().begin(), programPasses().end(),
                        [&](const ProgramPass &entry) { return entry.pass == setting.pass; });
        if (!known) {
            result.lines.push_back("shader-viewer: " + setting.origin + ": no pass is named '" +
                                   setting.pass + "'");
            ++errors;
        }
    }
    // The program on screen, and every pass's (fragment-only mode's buffers).
    std::vector<GLuint> programs = {scene().shaderProgram};
    for (const ProgramPass &entry : programPasses()) {
        if (entry.program != scene().shaderProgram) {
            programs.push_back(entry.program);
        }
    }
    bool stepsRun = false;
    for (const GLuint program : programs) {
        GLint linked = GL_FALSE;
        if (scene().glslAvailable && program != 0) {
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
        }
        if (linked != GL_TRUE) {
            continue;
        }
        // Values are set on the current program; behind the fixed function (key f) it is
        // made current for them only.
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (static_cast<GLuint>(current) != program) {
            glUseProgram(program);
        }
        Report report;
        report.onlyFile = index;
        report.lines = &result.lines;
        applyAll(program, report);
        errors += report.errors;
        if (!stepsRun) {
            for (const UniformsReloadStep step : held.reloadSteps) {
                step(result.lines);
            }
            stepsRun = true;
        }
        if (static_cast<GLuint>(current) != program) {
            glUseProgram(static_cast<GLuint>(current));
        }
    }
    result.outcome = errors == 0 ? std::string("ok")
                                 : std::to_string(errors) + (errors == 1 ? " error" : " errors") +
                                       ", those uniforms keep their last good values";
    return result;
}

// What --check notes about the uniforms given nothing: one note for a uniform, and one for the
// elements of one array that run on together (lights[0..3]), not one for each.
struct NoteGroup {
    // The name before the index, or the whole name; what follows the index (".colour").
    std::string base;
    std::string rest;
    bool indexed = false;
    bool sampler = false;
    GLenum type = 0;
    std::string declared;
    std::vector<int> indices;
};

// Splits "lights[2].colour" into "lights", 2 and ".colour"; false for a name with no index.
bool splitIndex(const std::string &name, std::string &base, int &index, std::string &rest) {
    const size_t open = name.find('[');
    const size_t close = open == std::string::npos ? open : name.find(']', open);
    if (close == std::string::npos || close == open + 1 || close - open > 9) {
        return false;
    }
    index = 0;
    for (size_t i = open + 1; i < close; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
        index = index * 10 + (name[i] - '0');
    }
    base = name.substr(0, open);
    rest = name.substr(close + 1);
    return true;
}

void addToGroup(std::vector<NoteGroup> &groups, const ActiveUniform &uniform,
                const std::string &name, bool sampler) {
    NoteGroup next;
    next.sampler = sampler;
    next.type = uniform.type;
    next.declared = uniform.declared;
    int index = 0;
    next.indexed = splitIndex(name, next.base, index, next.rest);
    if (!next.indexed) {
        next.base = name;
    }
    for (NoteGroup &group : groups) {
        if (group.indexed && next.indexed && group.base == next.base && group.rest == next.rest &&
            group.sampler == sampler) {
            group.indices.push_back(index);
            return;
        }
    }
    if (next.indexed) {
        next.indices.push_back(index);
    }
    groups.push_back(next);
}

// An array of structs whose members are all given nothing for the same elements is one note,
// lights[0..3], not one for each member.
void mergeMembers(std::vector<NoteGroup> &groups, const std::vector<ActiveUniform> &uniforms) {
    for (size_t i = 0; i < groups.size(); ++i) {
        NoteGroup &first = groups[i];
        if (!first.indexed || first.rest.empty() || first.sampler) {
            continue;
        }
        std::set<std::string> members;
        for (const ActiveUniform &uniform : uniforms) {
            std::string base;
            std::string rest;
            int index = 0;
            if (splitIndex(uniform.name, base, index, rest) && base == first.base) {
                members.insert(rest);
            }
        }
        std::vector<size_t> same;
        for (size_t j = i; j < groups.size(); ++j) {
            if (groups[j].indexed && !groups[j].sampler && groups[j].base == first.base) {
                same.push_back(j);
            }
        }
        bool whole = same.size() == members.size();
        for (const size_t j : same) {
            whole = whole && groups[j].indices == first.indices;
        }
        if (!whole) {
            continue;
        }
        first.rest.clear();
        for (size_t k = same.size(); k-- > 1;) {
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(same[k]));
        }
    }
}

std::vector<std::string> messagesOf(const NoteGroup &group) {
    std::string tail = "' is given no value; it reads 0";
    if (group.sampler) {
        tail = "' is given no image; it reads black";
        if (!samplerTakesImages(group.type)) {
            tail +=
                " (" + withArticle(uniformTypeName(group.type)) + " cannot be given an image yet)";
        }
    }
    const std::string what = group.sampler ? "sampler '" : "uniform '";
    if (!group.indexed) {
        return {what + group.base + tail};
    }
    std::vector<int> indices = group.indices;
    std::sort(indices.begin(), indices.end());
    std::vector<std::string> messages;
    for (size_t i = 0; i < indices.size();) {
        size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) {
            ++j;
        }
        const std::string range =
            i == j ? std::to_string(indices[i])
                   : std::to_string(indices[i]) + ".." + std::to_string(indices[j]);
        std::string message = what;
        message.append(group.base).append("[").append(range).append("]");
        message.append(group.rest).append(tail);
        messages.push_back(message);
        i = j + 1;
    }
    return messages;
}

} // namespace

void useAnnotatedDefaults() {
    auto &held = uniformInputs();
    if (!held.linkStepAdded) {
        addAfterLinkStep(afterLink);
        held.linkStepAdded = true;
    }
}

void setUpUniformInputs(const std::vector<UniformInput> &inputs, bool onScreen, double fps,
                        bool watch) {
    auto &held = uniformInputs();
    // --check notes every uniform left without a value, whether any was given or not.
    if (!held.stepsAdded) {
        addCheckNoteStep(noteUnsetUniforms);
        if (!held.implicitSettings.empty()) {
            addCheckNoteStep(noteFedValues);
        }
    }
    if (inputs.empty() && held.implicitSettings.empty()) {
        return;
    }
    for (const UniformInput &input : inputs) {
        Entry entry;
        if (input.file.empty()) {
            entry.setting = input.setting;
            held.pointerUsed = held.pointerUsed || usesPointer(input.setting);
        } else {
            entry.file = static_cast<int>(held.files.size());
            UniformsFile file;
            file.path = input.file;
            held.files.push_back(file);
            int errors = 0;
            std::string reason;
            readUniformsFile(entry.file, nullptr, errors, reason);
            for (const UniformSetting &setting : held.files.back().settings) {
                held.pointerUsed = held.pointerUsed || usesPointer(setting);
            }
        }
        held.entries.push_back(entry);
    }
    if (!onScreen) {
        useFixedFrameRate(fps);
    }
    held.watchingFiles = watch && !held.files.empty();
    useAnnotatedDefaults();
    held.stepsAdded = true;
    if (anyLive()) {
        startLiveValues();
    }
}

std::vector<WatchedInputFile> watchedUniformsFiles() {
    auto &held = uniformInputs();
    std::vector<WatchedInputFile> files;
    for (size_t i = 0; i < held.files.size(); ++i) {
        const int index = static_cast<int>(i);
        files.push_back({held.files[i].path, [index] { return reload(index); }});
    }
    return files;
}

void followPointerIfUsed() {
    auto &held = uniformInputs();
    if (held.pointerUsed || held.watchingFiles) {
        followPointer();
    }
}

std::vector<UniformSetting> settingsWithSource(const std::string &word,
                                               std::vector<std::size_t> *places) {
    auto &held = uniformInputs();
    std::vector<UniformSetting> found;
    for (const UniformSetting &setting : held.implicitSettings) {
        if (setting.source == word) {
            found.push_back(setting);
            if (places != nullptr) {
                places->push_back(0);
            }
        }
    }
    for (std::size_t index = 0; index < held.entries.size(); ++index) {
        const Entry &entry = held.entries[index];
        const std::vector<UniformSetting> own = {entry.setting};
        for (const UniformSetting &setting :
             entry.file < 0 ? own : held.files[static_cast<size_t>(entry.file)].settings) {
            if (setting.source == word) {
                found.push_back(setting);
                if (places != nullptr) {
                    places->push_back(index);
                }
            }
        }
    }
    return found;
}

void feedWithoutOptions(const std::vector<UniformSetting> &settings) {
    auto &held = uniformInputs();
    held.implicitSettings = settings;
    for (const UniformSetting &setting : settings) {
        held.pointerUsed = held.pointerUsed || usesPointer(setting);
    }
}

void warnOfSettingsNoPassTakes() {
    auto &held = uniformInputs();
    if (onePass()) {
        return;
    }
    std::vector<std::vector<ActiveUniform>> uniforms;
    for (const GLuint program : passPrograms()) {
        uniforms.push_back(activeUniforms(program));
    }
    const auto check = [&](const UniformSetting &setting) {
        if (!setting.pass.empty() || !setting.source.empty() || !setting.fedNote.empty()) {
            return;
        }
        for (const std::vector<ActiveUniform> &list : uniforms) {
            const ActiveUniform *uniform = nullptr;
            int element = 0;
            if (findUniform(list, setting.name, uniform, element) != UniformLookup::absent) {
                return;
            }
        }
        inputWarning(setting.origin + ": no pass's program has an active uniform '" + setting.name +
                     "' (the compiler removes the uniforms a shader does not use)");
    };
    for (const Entry &entry : held.entries) {
        if (entry.file < 0) {
            check(entry.setting);
            continue;
        }
        for (const UniformSetting &setting : held.files[static_cast<size_t>(entry.file)].settings) {
            check(setting);
        }
    }
}

void addUniformsReloadStep(UniformsReloadStep step) {
    auto &held = uniformInputs();
    held.reloadSteps.push_back(step);
}

void applyUniformInputs(GLuint program) {
    afterLink(program);
}

namespace {

// "FILE:LINE: note: MESSAGE" at the uniform's declaration in the first stage that has one.
void noteAtDeclaration(const std::vector<std::string> &sources,
                       const std::vector<const char *> &paths, const std::string &declared,
                       const std::string &message) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        long source = 0;
        const int line =
            paths[i] != nullptr ? uniformDeclarationLine(sources[i], declared, source) : 0;
        if (line <= 0) {
            continue;
        }
        // In a file the shader includes, or in the prelude the viewer wrote (no line of the
        // file's own: the file alone is named).
        const SourcePlace place = placeInSource(sourceNamesOf(paths[i]), line, source);
        const std::string file = place.file.empty() ? paths[i] : place.file;
        if (place.line > 0) {
            inputNoteAt(file, static_cast<int>(place.line), message);
        } else {
            inputNoteIn(file, message);
        }
        return;
    }
    inputNote(message);
}

} // namespace

void noteFedValues(GLuint program, const Stages &stages) {
    auto &held = uniformInputs();
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        return;
    }
    const std::vector<std::string> sources = heldTexts(program);
    const std::vector<const char *> paths = filesByKind(stages);
    std::vector<std::string> said;
    const auto note = [&](const std::string &declared, const std::string &message) {
        // The elements of one array are fed alike: one note for them.
        if (std::find(said.begin(), said.end(), declared) == said.end()) {
            said.push_back(declared);
            noteAtDeclaration(sources, paths, declared, message);
        }
    };
    for (const Fed &value : held.fed) {
        std::string message = value.note;
        const size_t bracket = message.find('[');
        if (bracket != std::string::npos && bracket < message.find(' ')) {
            message.erase(bracket, message.find(']') - bracket + 1);
        }
        note(value.declared, message);
    }
    // The images fed so (a buffer's picture: backbuffer, the frame before).
    const std::string pass = programPass(program);
    for (const UniformSetting &setting : held.implicitSettings) {
        if (!setting.source.empty() && programReadsBuffer(program, setting.argument) &&
            samplerFedWithoutOption(setting.name, pass)) {
            note(setting.name, setting.name + " is fed " + setting.fedNote);
        }
    }
}

namespace {
std::vector<NoteGroup> unsetGroups(GLuint program);
} // namespace

void noteUnsetUniforms(GLuint program, const Stages &stages) {
    auto &held = uniformInputs();
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        return;
    }
    const std::vector<std::string> sources = heldTexts(program);
    const std::vector<const char *> paths = filesByKind(stages);
    for (const UniformSetting &setting : held.removedSettings) {
        const std::string declared = setting.name.substr(0, setting.name.find_first_of(".["));
        const std::string message = "uniform '" + setting.name +
                                    "' is unused and the compiler removed it: " + setting.origin +
                                    " sets nothing";
        bool said = false;
        for (std::size_t i = 0; i < sources.size() && !said; ++i) {
            const int line = uniformDeclarationLine(sources[i], declared);
            if (line > 0 && paths[i] != nullptr) {
                inputNoteAt(paths[i], line, message);
                said = true;
            }
        }
        if (!said) {
            inputNote(message);
        }
    }
    for (const NoteGroup &group : unsetGroups(program)) {
        if (held.mistyped.count(group.base) != 0) {
            continue;
        }
        for (const std::string &message : messagesOf(group)) {
            noteAtDeclaration(sources, paths, group.declared, message);
        }
    }
}

namespace {

// The active uniforms of the linked program current now that nothing gives a value or an
// image, grouped as --check notes them.
std::vector<NoteGroup> unsetGroups(GLuint program) {
    auto &held = uniformInputs();
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    const std::string pass = programPass(program);
    std::vector<NoteGroup> groups;
    for (const ActiveUniform &uniform : uniforms) {
        const UniformType *type = uniformType(uniform.type);
        const bool sampler = type != nullptr && type->family == UniformFamily::samplers;
        if (uniform.name == "time" || held.given.count(uniform.name) != 0) {
            continue;
        }
        // An image given to a uniform that is no sampler was an error, said already.
        if (!sampler && !samplerGivenImage(uniform.name, pass)) {
            addToGroup(groups, uniform, uniform.name, false);
        }
        // A sampler array's elements each have an image or not: each that has none is named.
        for (GLint element = 0; sampler && element < uniform.size; ++element) {
            const std::string name =
                uniform.array ? uniform.name + "[" + std::to_string(element) + "]" : uniform.name;
            if (!samplerGivenImage(name, pass)) {
                addToGroup(groups, uniform, name, true);
            }
        }
    }
    mergeMembers(groups, uniforms);
    return groups;
}

// The name a note is about: the text between its first two quotes.
std::string quotedName(const std::string &message) {
    const size_t open = message.find('\'');
    const size_t close = message.find('\'', open + 1);
    return message.substr(open, close - open + 1);
}

// "uniforms 'a', 'b' are given no value; they read 0 (--uniform NAME=VALUES gives one)".
std::string unsetPart(const std::vector<std::string> &names, bool sampler) {
    if (names.empty()) {
        return {};
    }
    std::string list;
    for (const std::string &name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    const bool one = names.size() == 1;
    if (sampler) {
        return (one ? "sampler " : "samplers ") + list + (one ? " is" : " are") +
               " given no image; " + (one ? "it reads" : "they read") +
               " black (--texture NAME=FILE gives one)";
    }
    return (one ? "uniform " : "uniforms ") + list + (one ? " is" : " are") + " given no value; " +
           (one ? "it reads" : "they read") + " 0 (--uniform NAME=VALUES gives one)";
}

} // namespace

// After each link on screen and in frames: one line for the uniforms nothing feeds, as
// --check notes them at their declarations. Found from the program itself, so it is said on
// every run alike, whatever a driver's cache of compiled shaders keeps of its own warnings.
void warnUnsetUniforms(GLuint program) {
    std::vector<std::string> values;
    std::vector<std::string> samplers;
    for (const NoteGroup &group : unsetGroups(program)) {
        for (const std::string &message : messagesOf(group)) {
            (group.sampler ? samplers : values).push_back(quotedName(message));
        }
    }
    const std::string valuePart = unsetPart(values, false);
    const std::string samplerPart = unsetPart(samplers, true);
    if (!valuePart.empty() || !samplerPart.empty()) {
        inputWarning(valuePart + (!valuePart.empty() && !samplerPart.empty() ? "; " : "") +
                     samplerPart);
    }
}
