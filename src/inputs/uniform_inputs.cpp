// The values given to a program's own uniforms, in the order given, sent after every link
// and when a uniforms file changes.
#include "inputs/uniform_inputs.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "inputs/input_report.h"
#include "inputs/textures.h"
#include "inputs/uniform_declarations.h"
#include "inputs/uniform_sources.h"
#include "inputs/uniform_values.h"
#include "base/file_watch.h"
#include "base/source_file.h"
#include "viewer/program_builder.h"
#include "program/build_messages.h"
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

std::vector<Entry> entries;
std::vector<UniformsFile> files;
bool pointerUsed = false;
// Under --watch a file may come to use any source: the hooks are made ready for it.
bool watchingFiles = false;
std::vector<UniformsReloadStep> reloadSteps;
// The program builder's steps are added once, however often the inputs are set up.
bool stepsAdded = false;
// The uniforms the last application named (given a value, or said why not), by GL's name.
std::set<std::string> given;
// The settings of the last application whose uniform the sources declare but the compiler
// removed: --check notes them.
std::vector<UniformSetting> removedSettings;
// The last setting of each name that fitted its uniform, by the name as written.
std::map<std::string, UniformSetting> lastGood;

// The two shaders' sources as GL holds them, read once per application and only when a name
// is missing.
struct ProgramSources {
    GLuint program = 0;
    std::array<std::string, 2> texts;
};
ProgramSources programSources;

const ProgramSources &sourcesOf(GLuint program) {
    if (programSources.program != program) {
        programSources = ProgramSources();
        programSources.program = program;
        GLuint shaders[2] = {0, 0};
        attachedShaders(program, shaders[0], shaders[1]);
        for (int i = 0; i < 2; ++i) {
            if (shaders[i] != 0) {
                programSources.texts[i] = objectText(shaders[i], GL_SHADER_SOURCE_LENGTH,
                                                     glGetShaderiv, glGetShaderSource);
            }
        }
    }
    return programSources;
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

// Applies one setting; false when its value does not fit the uniform (said in report).
bool applySetting(GLuint program, const std::vector<ActiveUniform> &uniforms,
                  const UniformSetting &setting, int file, Report &report) {
    // Another module's kind of value (an image for a sampler) is that module's to send.
    if (!setting.source.empty()) {
        return true;
    }
    const ActiveUniform *uniform = nullptr;
    int element = 0;
    const UniformLookup found = findUniform(uniforms, setting.name, uniform, element);
    if (found == UniformLookup::absent) {
        // Compilers remove the uniforms a shader does not use: one the sources declare is a
        // --check note, not a warning after every link. One declared nowhere is a slip.
        const std::string declared = setting.name.substr(0, setting.name.find_first_of(".["));
        const ProgramSources &sources = sourcesOf(program);
        if (uniformDeclarationLine(sources.texts[0], declared) > 0 ||
            uniformDeclarationLine(sources.texts[1], declared) > 0) {
            removedSettings.push_back(setting);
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
    // Named, so --check does not add a note to the error already said.
    given.insert(uniform->name);
    const GLint location = uniformLocation(program, *uniform, element);
    if (setting.live != LiveSource::none) {
        if (!liveSourceFits(setting.live, uniform->type)) {
            error(report, file,
                  setting.origin + ": uniform '" + setting.name + "' is " +
                      withArticle(uniformTypeName(uniform->type)) + ", given " +
                      liveSourceName(setting.live) + ", which gives " +
                      liveSourceGives(setting.live));
            return false;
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
    if (uniform->name == "time" && !uniform->array) {
        timeLoc = -1;
    }
    return true;
}

// A setting whose value does not fit leaves its uniform at the last good value it had, also
// in a program rebuilt later under --watch, which starts from zeros: that value is sent again.
void applyOrKeep(GLuint program, const std::vector<ActiveUniform> &uniforms,
                 const UniformSetting &setting, int file, Report &report) {
    if (applySetting(program, uniforms, setting, file, report)) {
        if (setting.source.empty()) {
            lastGood[setting.name] = setting;
        }
        return;
    }
    const auto good = lastGood.find(setting.name);
    if (good != lastGood.end()) {
        // Said already: the last good value, if it fits this program, is sent without a word.
        std::vector<std::string> unsaid;
        Report quiet;
        quiet.onlyFile = -2;
        quiet.lines = &unsaid;
        applySetting(program, uniforms, good->second, file, quiet);
    }
}

void applyAll(GLuint program, Report &report) {
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    clearLiveBindings(program);
    given.clear();
    removedSettings.clear();
    // A program rebuilt under --watch may have the name of the one before.
    programSources = ProgramSources();
    for (const Entry &entry : entries) {
        if (entry.file < 0) {
            applyOrKeep(program, uniforms, entry.setting, -1, report);
            continue;
        }
        for (const UniformSetting &setting : files[static_cast<size_t>(entry.file)].settings) {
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
    UniformsFile &file = files[static_cast<size_t>(index)];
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
    for (const Entry &entry : entries) {
        if (entry.file < 0 && entry.setting.live != LiveSource::none) {
            return true;
        }
    }
    for (const UniformsFile &file : files) {
        for (const UniformSetting &setting : file.settings) {
            if (setting.live != LiveSource::none) {
                return true;
            }
        }
    }
    // A watched file may gain live values: the hook costs nothing without bindings.
    return watchingFiles;
}

InputReload reload(int index) {
    InputReload result;
    int errors = 0;
    std::string reason;
    if (!readUniformsFile(index, &result.lines, errors, reason)) {
        result.outcome = "cannot read it (" + reason + "), the last values stay";
        return result;
    }
    for (const UniformSetting &setting : files[static_cast<size_t>(index)].settings) {
        pointerUsed = pointerUsed || usesPointer(setting);
    }
    GLint linked = GL_FALSE;
    if (glslAvailable && shaderProgram != 0) {
        glGetProgramiv(shaderProgram, GL_LINK_STATUS, &linked);
    }
    if (linked == GL_TRUE) {
        // Values are set on the current program; behind the fixed function (key f) it is
        // made current for them only.
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (static_cast<GLuint>(current) != shaderProgram) {
            glUseProgram(shaderProgram);
        }
        Report report;
        report.onlyFile = index;
        report.lines = &result.lines;
        applyAll(shaderProgram, report);
        errors += report.errors;
        for (const UniformsReloadStep step : reloadSteps) {
            step(result.lines);
        }
        if (static_cast<GLuint>(current) != shaderProgram) {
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

void setUpUniformInputs(const std::vector<UniformInput> &inputs, bool onScreen, double fps,
                        bool watch) {
    // --check notes every uniform left without a value, whether any was given or not.
    if (!stepsAdded) {
        addCheckNoteStep(noteUnsetUniforms);
    }
    if (inputs.empty()) {
        return;
    }
    for (const UniformInput &input : inputs) {
        Entry entry;
        if (input.file.empty()) {
            entry.setting = input.setting;
            pointerUsed = pointerUsed || usesPointer(input.setting);
        } else {
            entry.file = static_cast<int>(files.size());
            UniformsFile file;
            file.path = input.file;
            files.push_back(file);
            int errors = 0;
            std::string reason;
            readUniformsFile(entry.file, nullptr, errors, reason);
            for (const UniformSetting &setting : files.back().settings) {
                pointerUsed = pointerUsed || usesPointer(setting);
            }
        }
        entries.push_back(entry);
    }
    if (!onScreen) {
        useFixedFrameRate(fps);
    }
    watchingFiles = watch && !files.empty();
    if (!stepsAdded) {
        addAfterLinkStep(afterLink);
        stepsAdded = true;
    }
    if (anyLive()) {
        startLiveValues();
    }
    if (watch) {
        for (size_t i = 0; i < files.size(); ++i) {
            const int index = static_cast<int>(i);
            watchInputFile(files[i].path, [index] { return reload(index); });
        }
    }
}

void followPointerIfUsed() {
    if (pointerUsed || watchingFiles) {
        followPointer();
    }
}

std::vector<UniformSetting> settingsWithSource(const std::string &word,
                                               std::vector<std::size_t> *places) {
    std::vector<UniformSetting> found;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries[index];
        const std::vector<UniformSetting> own = {entry.setting};
        for (const UniformSetting &setting :
             entry.file < 0 ? own : files[static_cast<size_t>(entry.file)].settings) {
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

void clearUniformInputs() {
    entries.clear();
    files.clear();
    lastGood.clear();
    removedSettings.clear();
    given.clear();
}

void addUniformsReloadStep(UniformsReloadStep step) {
    reloadSteps.push_back(step);
}

void applyUniformInputs(GLuint program) {
    afterLink(program);
}

void noteUnsetUniforms(GLuint program, const char *vertexPath, const char *fragmentPath) {
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        return;
    }
    GLuint shaders[2] = {0, 0};
    attachedShaders(program, shaders[0], shaders[1]);
    const char *paths[2] = {vertexPath, fragmentPath};
    std::string sources[2];
    for (int i = 0; i < 2; ++i) {
        if (shaders[i] != 0) {
            sources[i] =
                objectText(shaders[i], GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
        }
    }
    for (const UniformSetting &setting : removedSettings) {
        const std::string declared = setting.name.substr(0, setting.name.find_first_of(".["));
        const std::string message = "uniform '" + setting.name +
                                    "' is unused and the compiler removed it: " + setting.origin +
                                    " sets nothing";
        bool said = false;
        for (int i = 0; i < 2 && !said; ++i) {
            const int line = uniformDeclarationLine(sources[i], declared);
            if (line > 0) {
                inputNoteAt(paths[i], line, message);
                said = true;
            }
        }
        if (!said) {
            inputNote(message);
        }
    }
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    std::vector<NoteGroup> groups;
    for (const ActiveUniform &uniform : uniforms) {
        const UniformType *type = uniformType(uniform.type);
        const bool sampler = type != nullptr && type->family == UniformFamily::samplers;
        if (uniform.name == "time" || given.count(uniform.name) != 0) {
            continue;
        }
        // An image given to a uniform that is no sampler was an error, said already.
        if (!sampler && !samplerGivenImage(uniform.name)) {
            addToGroup(groups, uniform, uniform.name, false);
        }
        // A sampler array's elements each have an image or not: each that has none is named.
        for (GLint element = 0; sampler && element < uniform.size; ++element) {
            const std::string name =
                uniform.array ? uniform.name + "[" + std::to_string(element) + "]" : uniform.name;
            if (!samplerGivenImage(name)) {
                addToGroup(groups, uniform, name, true);
            }
        }
    }
    mergeMembers(groups, uniforms);
    for (const NoteGroup &group : groups) {
        for (const std::string &message : messagesOf(group)) {
            bool said = false;
            for (int i = 0; i < 2 && !said; ++i) {
                const int line = uniformDeclarationLine(sources[i], group.declared);
                if (line > 0) {
                    inputNoteAt(paths[i], line, message);
                    said = true;
                }
            }
            if (!said) {
                inputNote(message);
            }
        }
    }
}
