// The uniforms' panel, drawn with Dear ImGui (Debian's libimgui-dev, its GLUT and OpenGL 2
// backends) over the picture in the window, by a listener of the frame that runs only there.
// Its events come through the keys' and the pointer's listeners, taking those it uses; until
// it is first shown it hooks nothing that reaches GL.
#include "inputs/uniform_panel.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <imgui.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "inputs/uniform_annotations.h"
#include "inputs/uniform_sources.h"
#include "inputs/uniform_values.h"
#include "base/run.h"
#include "program/program_builder.h"
#include "viewer/keyboard.h"
#include "viewer/pointer.h"
#include "viewer/scene_state.h"

namespace {

// One line of the panel: a uniform, or one element of an array.
struct PanelItem {
    std::string name;
    ActiveUniform uniform;
    int element = 0;
    GLint location = -1;
    const UniformType *type = nullptr;
    std::string label;
    // The slider's range: the annotation's, or one made from the type and the value when the
    // list was made.
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.0f;
    bool ranged = false;
    bool colour = false;
};

// A press or release (button 3 and 4: the wheel), or a move (button -1).
struct PointerEvent {
    int button = -1;
    int state = 0;
    int x = 0;
    int y = 0;
};

// A value the panel (or a message from outside) set, sent again to every program rebuilt with
// a uniform of that name and type.
struct EditedValue {
    GLenum type = 0;
    std::vector<GLfloat> floats;
    std::vector<GLint> ints;
    std::vector<GLuint> uints;
};

struct PanelState {
    bool followed = false;
    bool shown = false;
    // The ImGui context and its backends, made when the panel is first shown.
    bool ready = false;
    std::string savePath;
    std::string saveStatus;
    // The program the items list, and whether a link since asks for the list again.
    GLuint listed = 0;
    bool stale = true;
    std::vector<PanelItem> items;
    std::map<std::string, EditedValue> edited;
    // The panel's window as last drawn, in the window's pixels from the top left.
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Keys given to ImGui and not yet released: GLUT's releases are not followed (that would
    // stop every key's repeat), so each press is released after the frame that saw it.
    std::vector<std::pair<int, bool>> pressed;
    // The pointer's events since the last frame. This ImGui reads the buttons' state once a
    // frame, so a press and its release within one frame would never be seen: each change of
    // a button is given a frame of its own (moves go with the frame before).
    std::vector<PointerEvent> events;
};

PanelState &panelState() {
    return runPart<PanelState>();
}

bool containsColourWord(const std::string &name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("colo") != std::string::npos || lower.find("tint") != std::string::npos;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    if (scene().glslAvailable && program != 0) {
        glGetProgramiv(program, GL_LINK_STATUS, &status);
    }
    return status == GL_TRUE;
}

// The values at an item's location: floats for the float and matrix families, ints for the
// others (uints for the uint family).
void readValue(GLuint program, const PanelItem &item, GLfloat floats[16], GLint ints[16],
               GLuint uints[16]) {
    switch (item.type->family) {
    case UniformFamily::floats:
    case UniformFamily::matrices:
        glGetUniformfv(program, item.location, floats);
        break;
    case UniformFamily::uints:
        glGetUniformuiv(program, item.location, uints);
        break;
    default:
        glGetUniformiv(program, item.location, ints);
        break;
    }
}

void listItems(GLuint program) {
    PanelState &panel = panelState();
    panel.items.clear();
    panel.listed = program;
    panel.stale = false;
    if (!scene().glslAvailable || !linked(program)) {
        return;
    }
    const std::vector<UniformAnnotation> annotations = programAnnotations(program);
    for (const ActiveUniform &uniform : activeUniforms(program)) {
        const UniformType *type = uniformType(uniform.type);
        if (type == nullptr) {
            continue;
        }
        for (GLint element = 0; element < uniform.size; ++element) {
            PanelItem item;
            item.uniform = uniform;
            item.element = element;
            item.type = type;
            item.name =
                uniform.array ? uniform.name + "[" + std::to_string(element) + "]" : uniform.name;
            item.location = uniformLocation(program, uniform, element);
            item.colour = (type->components == 3 || type->components == 4) &&
                          type->family == UniformFamily::floats && containsColourWord(item.name);
            for (const UniformAnnotation &annotation : annotations) {
                if (annotation.name == item.name) {
                    item.label = annotation.label;
                    item.ranged = annotation.ranged;
                    item.minimum = static_cast<float>(annotation.minimum);
                    item.maximum = static_cast<float>(annotation.maximum);
                    item.step = static_cast<float>(annotation.step);
                    item.colour = item.colour || annotation.colour;
                }
            }
            if (!item.ranged) {
                // A range from the type and the value now: 0 to 1 for a value in it, else
                // room on both sides of it.
                GLfloat floats[16] = {};
                GLint ints[16] = {};
                GLuint uints[16] = {};
                readValue(program, item, floats, ints, uints);
                const bool whole =
                    type->family == UniformFamily::ints || type->family == UniformFamily::uints;
                const float value = whole ? static_cast<float>(type->family == UniformFamily::ints
                                                                   ? ints[0]
                                                                   : static_cast<GLint>(uints[0]))
                                          : floats[0];
                const float reach = std::max(whole ? 10.0f : 1.0f, 2.0f * std::fabs(value));
                item.minimum = value < 0.0f || type->family == UniformFamily::ints
                                   ? std::min(0.0f, -reach)
                                   : 0.0f;
                item.maximum = reach;
                if (type->family == UniformFamily::ints && value >= 0.0f) {
                    item.minimum = 0.0f;
                }
            }
            panel.items.push_back(item);
        }
    }
}

// Sends values to the item's location in program and keeps them for the rebuilds.
void setItem(GLuint program, const PanelItem &item, const EditedValue &value) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (static_cast<GLuint>(current) != program) {
        glUseProgram(program);
    }
    const void *values = value.floats.empty()
                             ? (value.ints.empty() ? static_cast<const void *>(value.uints.data())
                                                   : value.ints.data())
                             : value.floats.data();
    item.type->send(item.location, 1, values);
    if (static_cast<GLuint>(current) != program) {
        glUseProgram(static_cast<GLuint>(current));
    }
    EditedValue kept = value;
    kept.type = item.uniform.type;
    panelState().edited[item.name] = kept;
}

std::string numbersText(const PanelItem &item, const GLfloat *floats, const GLint *ints,
                        const GLuint *uints) {
    std::string text;
    char number[40];
    for (int i = 0; i < item.type->components; ++i) {
        switch (item.type->family) {
        case UniformFamily::floats:
        case UniformFamily::matrices:
            // Nine digits give a float back exactly.
            std::snprintf(number, sizeof number, "%.9g", static_cast<double>(floats[i]));
            break;
        case UniformFamily::uints:
            std::snprintf(number, sizeof number, "%u", uints[i]);
            break;
        case UniformFamily::bools:
            std::snprintf(number, sizeof number, "%s", ints[i] != 0 ? "true" : "false");
            break;
        default:
            std::snprintf(number, sizeof number, "%d", ints[i]);
            break;
        }
        text += (i == 0 ? "" : ", ") + std::string(number);
    }
    return text;
}

// One item's line: its widget, or its value read-only (live values, matrices, samplers).
void drawItem(GLuint program, const PanelItem &item, int index) {
    GLfloat floats[16] = {};
    GLint ints[16] = {};
    GLuint uints[16] = {};
    readValue(program, item, floats, ints, uints);
    const std::string shown = item.label.empty() ? item.name : item.label + " (" + item.name + ")";
    const std::string id = shown + "##" + std::to_string(index);
    const LiveSource live = liveSourceAt(program, item.location);
    const int components = item.type->components;
    if (live != LiveSource::none || item.uniform.name == "time") {
        ImGui::TextDisabled("%s %s = %s (%s)", item.type->name, item.name.c_str(),
                            numbersText(item, floats, ints, uints).c_str(),
                            live == LiveSource::none ? "the frame number" : liveSourceName(live));
        return;
    }
    EditedValue value;
    bool changed = false;
    switch (item.type->family) {
    case UniformFamily::floats:
        if (item.colour && components == 3) {
            changed = ImGui::ColorEdit3(id.c_str(), floats, ImGuiColorEditFlags_Float);
        } else if (item.colour && components == 4) {
            changed = ImGui::ColorEdit4(id.c_str(), floats, ImGuiColorEditFlags_Float);
        } else if (components == 1 || item.ranged) {
            changed = ImGui::SliderScalarN(id.c_str(), ImGuiDataType_Float, floats, components,
                                           &item.minimum, &item.maximum, "%.3f");
            if (changed && item.step > 0.0f) {
                for (int i = 0; i < components; ++i) {
                    floats[i] = item.minimum +
                                std::round((floats[i] - item.minimum) / item.step) * item.step;
                }
            }
        } else {
            changed = ImGui::DragScalarN(id.c_str(), ImGuiDataType_Float, floats, components,
                                         0.01f * std::max(1.0f, std::fabs(floats[0])));
        }
        value.floats.assign(floats, floats + components);
        break;
    case UniformFamily::ints: {
        const int least = static_cast<int>(std::floor(item.minimum));
        const int most = static_cast<int>(std::ceil(item.maximum));
        changed = components == 1 || item.ranged
                      ? ImGui::SliderScalarN(id.c_str(), ImGuiDataType_S32, ints, components,
                                             &least, &most)
                      : ImGui::DragScalarN(id.c_str(), ImGuiDataType_S32, ints, components, 0.1f);
        value.ints.assign(ints, ints + components);
        break;
    }
    case UniformFamily::uints:
        changed = ImGui::DragScalarN(id.c_str(), ImGuiDataType_U32, uints, components, 0.1f);
        value.uints.assign(uints, uints + components);
        break;
    case UniformFamily::bools:
        for (int i = 0; i < components; ++i) {
            bool on = ints[i] != 0;
            if (i > 0) {
                ImGui::SameLine();
            }
            const std::string box = (i + 1 == components ? shown : std::string()) + "##" +
                                    std::to_string(index) + "." + std::to_string(i);
            if (ImGui::Checkbox(box.c_str(), &on)) {
                ints[i] = on ? 1 : 0;
                changed = true;
            }
        }
        value.ints.assign(ints, ints + components);
        break;
    case UniformFamily::matrices:
        ImGui::TextDisabled("%s %s = %s", item.type->name, item.name.c_str(),
                            numbersText(item, floats, ints, uints).c_str());
        break;
    default:
        ImGui::TextDisabled("%s %s (unit %d)", item.type->name, item.name.c_str(), ints[0]);
        break;
    }
    if (changed) {
        setItem(program, item, value);
    }
}

void drawPanelWindow(GLuint program) {
    PanelState &panel = panelState();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360.0f, 0.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Uniforms (Tab hides)", nullptr, ImGuiWindowFlags_NoSavedSettings);
    // The save button first, where the list's length does not move it.
    if (ImGui::Button("Save")) {
        std::string problem;
        panel.saveStatus =
            saveUniformValues(panel.savePath, problem) ? "saved to " + panel.savePath : problem;
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(panel.saveStatus.empty() ? panel.savePath.c_str()
                                                    : panel.saveStatus.c_str());
    if (!linked(program)) {
        ImGui::TextUnformatted("The program did not link: no uniforms.");
    } else if (panel.items.empty()) {
        ImGui::TextUnformatted("The program has no active uniforms.");
    }
    ImGui::PushItemWidth(200.0f);
    for (std::size_t i = 0; i < panel.items.size() && linked(program); ++i) {
        drawItem(program, panel.items[i], static_cast<int>(i));
    }
    ImGui::PopItemWidth();
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    panel.box[0] = at.x;
    panel.box[1] = at.y;
    panel.box[2] = at.x + size.x;
    panel.box[3] = at.y + size.y;
    ImGui::End();
}

void giveEvents();

// The frame's listener, over the picture in the window only.
void drawPanel() {
    PanelState &panel = panelState();
    if (!panel.shown) {
        return;
    }
    const GLuint program = scene().shaderProgram;
    if (panel.stale || panel.listed != program) {
        listItems(program);
    }
    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(glutGet(GLUT_WINDOW_WIDTH)),
                            static_cast<float>(glutGet(GLUT_WINDOW_HEIGHT)));
    giveEvents();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    drawPanelWindow(program);
    ImGui::Render();
    // The OpenGL 2 backend draws through the fixed function from client arrays on unit 0: what
    // the scene left bound is put aside and back.
    GLint current = 0;
    GLint unit = GL_TEXTURE0;
    GLint arrays = 0;
    GLint elements = 0;
    if (scene().glslAvailable) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glUseProgram(0);
    }
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrays);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elements));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrays));
    glActiveTexture(static_cast<GLenum>(unit));
    if (scene().glslAvailable) {
        glUseProgram(static_cast<GLuint>(current));
    }
    for (const auto &key : panel.pressed) {
        if (key.second) {
            ImGui_ImplGLUT_SpecialUpFunc(key.first, 0, 0);
        } else {
            ImGui_ImplGLUT_KeyboardUpFunc(static_cast<unsigned char>(key.first), 0, 0);
        }
    }
    panel.pressed.clear();
}

// After each link: the list is made again, and the values edited go to the new program.
void afterLink(GLuint program) {
    PanelState &panel = panelState();
    panel.stale = true;
    if (panel.edited.empty()) {
        return;
    }
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    for (const auto &[name, value] : panel.edited) {
        const ActiveUniform *uniform = nullptr;
        int element = 0;
        if (findUniform(uniforms, name, uniform, element) != UniformLookup::found ||
            uniform->type != value.type) {
            continue;
        }
        const UniformType *type = uniformType(uniform->type);
        const GLint location = uniformLocation(program, *uniform, element);
        if (type == nullptr || type->send == nullptr ||
            liveSourceAt(program, location) != LiveSource::none) {
            continue;
        }
        const void *values =
            !value.floats.empty()
                ? static_cast<const void *>(value.floats.data())
                : (!value.ints.empty() ? static_cast<const void *>(value.ints.data())
                                       : static_cast<const void *>(value.uints.data()));
        type->send(location, 1, values);
    }
}

void onPointerButton(int button, int state, int x, int y) {
    PanelState &panel = panelState();
    if (panel.shown) {
        panel.events.push_back({button, state, x, y});
    }
}

void onPointerMove(int x, int y) {
    PanelState &panel = panelState();
    if (panel.shown) {
        panel.events.push_back({-1, 0, x, y});
    }
}

// Gives ImGui the events this frame takes: the moves up to the next change of a button, or
// that change alone when it comes first (see PanelState::events).
void giveEvents() {
    PanelState &panel = panelState();
    std::size_t taken = 0;
    for (; taken < panel.events.size(); ++taken) {
        const PointerEvent &event = panel.events[taken];
        if (event.button < 0) {
            ImGui_ImplGLUT_MotionFunc(event.x, event.y);
            continue;
        }
        if (taken > 0) {
            break;
        }
        ImGui_ImplGLUT_MotionFunc(event.x, event.y);
        if (event.button == 3 || event.button == 4) {
            if (event.state == GLUT_DOWN) {
                ImGui_ImplGLUT_MouseWheelFunc(0, event.button == 3 ? 1 : -1, event.x, event.y);
            }
        } else {
            ImGui_ImplGLUT_MouseFunc(event.button, event.state, event.x, event.y);
        }
        ++taken;
        break;
    }
    panel.events.erase(panel.events.begin(),
                       panel.events.begin() + static_cast<std::ptrdiff_t>(taken));
}

// A press over the panel's window is the panel's.
bool takesPress(int /*button*/, int x, int y) {
    const PanelState &panel = panelState();
    return panel.shown && static_cast<float>(x) >= panel.box[0] &&
           static_cast<float>(x) < panel.box[2] && static_cast<float>(y) >= panel.box[1] &&
           static_cast<float>(y) < panel.box[3];
}

// Made on the first show: the context, the backends, the hooks that reach GL.
void makeReady() {
    PanelState &panel = panelState();
    if (panel.ready) {
        return;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    // Nothing is written to the user's folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
    addOverScreen(drawPanel);
    addAfterLinkStep(afterLink);
    PointerListener pointer;
    pointer.button = onPointerButton;
    pointer.drag = onPointerMove;
    pointer.move = onPointerMove;
    pointer.takes = takesPress;
    listenToPointer(pointer);
    panel.ready = true;
}

// Tab always; every other key while a field of the panel is being typed into.
bool takesKey(int key, bool special) {
    const PanelState &panel = panelState();
    if (!special && key == panelKey) {
        return !panel.ready || !ImGui::GetIO().WantTextInput;
    }
    return panel.shown && panel.ready && ImGui::GetIO().WantCaptureKeyboard;
}

void onKeyDown(int key, bool special) {
    PanelState &panel = panelState();
    if (!takesKey(key, special)) {
        return;
    }
    if (!special && key == panelKey) {
        makeReady();
        panel.shown = !panel.shown;
        glutPostRedisplay();
        return;
    }
    if (special) {
        ImGui_ImplGLUT_SpecialFunc(key, 0, 0);
    } else {
        ImGui_ImplGLUT_KeyboardFunc(static_cast<unsigned char>(key), 0, 0);
    }
    panel.pressed.emplace_back(key, special);
}

} // namespace

void setUpUniformPanel(bool shown, const std::string &savePath) {
    PanelState &panel = panelState();
    panel.savePath = savePath;
    if (!panel.followed) {
        KeyListener keys;
        keys.down = onKeyDown;
        keys.takes = takesKey;
        listenToKeys(keys);
        panel.followed = true;
    }
    if (shown) {
        makeReady();
        panel.shown = true;
    }
}

void showUniformPanel(bool shown) {
    if (shown) {
        makeReady();
    }
    panelState().shown = shown;
}

bool saveUniformValues(const std::string &path, std::string &problem) {
    PanelState &panel = panelState();
    const GLuint program = scene().shaderProgram;
    if (panel.stale || panel.listed != program) {
        listItems(program);
    }
    std::string text = "# The uniforms' values, saved by shader-viewer's panel: --uniforms " +
                       path + " gives them again.\n";
    for (const PanelItem &item : panel.items) {
        const UniformFamily family = item.type->family;
        if (family == UniformFamily::samplers || family == UniformFamily::other ||
            item.uniform.name == "time" ||
            liveSourceAt(program, item.location) != LiveSource::none) {
            continue;
        }
        GLfloat floats[16] = {};
        GLint ints[16] = {};
        GLuint uints[16] = {};
        readValue(program, item, floats, ints, uints);
        text += item.name + " = " + numbersText(item, floats, ints, uints) + "\n";
    }
    // Written beside the file and put in its place whole, so that --watch never reads half.
    const std::string partial = path + ".partial";
    std::FILE *file = std::fopen(partial.c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        problem = "cannot write " + path;
        return false;
    }
    return true;
}

bool setUniformFromOutside(const std::string &name, const std::vector<double> &numbers,
                           std::string &problem) {
    PanelState &panel = panelState();
    const GLuint program = scene().shaderProgram;
    if (!scene().glslAvailable || !linked(program)) {
        problem = "the program on screen did not link";
        return false;
    }
    if (panel.stale || panel.listed != program) {
        listItems(program);
    }
    for (const PanelItem &item : panel.items) {
        if (item.name != name && !(item.element == 0 && item.uniform.name == name)) {
            continue;
        }
        UniformSetting setting;
        setting.name = name;
        setting.numbers = numbers;
        setting.fractions = std::any_of(numbers.begin(), numbers.end(),
                                        [](double n) { return n != std::floor(n); });
        UniformValue value;
        if (item.type->send == nullptr ||
            !fitNumbers(item.uniform, item.element, setting, value, problem)) {
            if (item.type->send == nullptr) {
                problem = "uniform '" + name + "' is " + withArticle(item.type->name) +
                          ", which takes no numbers";
            }
            return false;
        }
        EditedValue edited;
        edited.floats = value.floats;
        edited.ints = value.ints;
        edited.uints = value.uints;
        setItem(program, item, edited);
        return true;
    }
    problem = "the program has no active uniform '" + name + "'";
    return false;
}
