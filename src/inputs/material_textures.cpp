// The model's own textures and colours for @material: loaded per material, bound and sent
// before each of the model's parts is drawn (a listener of the mesh drawing's parts), noted under
// --check where the model lacks them.
#include "inputs/material_textures.h"

#include <algorithm>
#include <array>
#include <map>

#include "inputs/image_file.h"
#include "inputs/input_report.h"
#include "inputs/mesh_draw.h"
#include "inputs/mesh_input.h"
#include "inputs/texture_sources.h"
#include "inputs/texture_upload.h"
#include "base/run.h"
#include "program/build_messages.h"

namespace {

// One use of @material by a uniform. objects and colours are indexed by the model's material
// number and always resized together by loadImages, to at least one entry; both are empty until
// the slot is first loaded.
struct Slot {
    MaterialKind kind = MaterialKind::diffuse;
    std::string name;
    std::string origin;
    GLuint unit = 0;
    // The texture of each material, and those made (each image once, and the stand-in).
    std::vector<GLuint> objects;
    // The textures to delete at the next load. objects may hold the same name several times, so
    // deleting goes by this list.
    std::vector<GLuint> owned;
    std::vector<std::string> files;
    // Each material's colour factor, and the uniform it goes to (location -1: a sampler).
    std::vector<std::array<float, 4>> colours;
    // A location means something only in its own program, so the two are kept together and
    // useMaterial compares the program before it sends.
    GLuint program = 0;
    GLint location = -1;
    int components = 4;
};

// The slots given, and whether the mesh's drawing and reloads have their listeners.
struct MaterialSlots {
    std::vector<Slot> slots;
    bool hooked = false;
};

MaterialSlots &materialSlots() {
    return runPart<MaterialSlots>();
}

// Acts on the texture bound to the active unit, so bind first. With this minifying filter GL takes
// a texture for incomplete unless its mipmap levels are there.
void setSamplingState() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Makes a texture on the slot's unit and hands it to slot.owned, which loadImages empties at the
// next load. The unit is left bound to the new texture, so the caller binds the one it wants
// afterwards.
GLuint newTexture(Slot &slot, const DecodedImage &image) {
    GLuint object = 0;
    glGenTextures(1, &object);
    glActiveTexture(GL_TEXTURE0 + slot.unit);
    glBindTexture(GL_TEXTURE_2D, object);
    setSamplingState();
    TextureLevels levels;
    levels.images.push_back(image);
    storeLevels(GL_TEXTURE_2D, object, slot.unit, levels);
    slot.owned.push_back(object);
    return object;
}

// What a material without the image reads: the formats' meaning of no image (white where it
// would multiply a factor, a flat normal, black emission).
DecodedImage standIn(MaterialKind kind) {
    DecodedImage image;
    image.width = image.height = 1;
    image.channels = 4;
    unsigned char texel[4];
    const char *words = nullptr;
    // The call also gives a description of the texel, which only noteMissing uses.
    defaultMaterialTexel(kind, texel, &words);
    image.pixels.assign(texel, texel + 4);
    return image;
}

// Sends a slot's factor for one material to its uniform.
void sendFactor(GLint location, int components, const float *value) {
    // glUniform writes to the program in use, so the caller makes sure that it is the one location
    // belongs to. value holds four floats: a float takes the first, a vec3 the first three, and
    // any other count is sent as a vec4.
    if (components == 1) {
        glUniform1fv(location, 1, value);
    } else {
        (components == 3 ? glUniform3fv : glUniform4fv)(location, 1, value);
    }
}

// Loads the slot's images for the model on screen; the messages of those that cannot be
// loaded go to errors.
void loadImages(Slot &slot, std::vector<std::string> &errors) {
    // The old textures go first, which also unbinds them where they were bound in this context.
    // Names handed out before are dead from here on, and every entry of objects is written anew
    // below.
    for (const GLuint object : slot.owned) {
        glDeleteTextures(1, &object);
    }
    slot.owned.clear();
    slot.files.clear();
    std::string modelPath;
    const ModelMaterials *model = modelMaterials(&modelPath);
    // Made whether or not a material will need it, so that a material without an image, or with
    // one that fails, has something to read.
    const GLuint fallback = newTexture(slot, standIn(slot.kind));
    // At least 1, so that objects[0] and colours[0] exist for a shape or a model without
    // materials: no model gives 1, no materials gives 1, three materials give 3.
    const std::size_t count =
        model != nullptr ? std::max<std::size_t>(1, model->materials.size()) : 1;
    slot.objects.assign(count, fallback);
    slot.colours.assign(count, {});
    const auto kind = static_cast<int>(slot.kind);
    const ImageLimits limits = textureLimits(TextureSource::image);
    // The textures made in this load, by image, so that ten materials naming one file share one
    // texture. The map is the slot's own: another slot naming the same file loads it again.
    std::map<std::string, GLuint> loaded;
    for (std::size_t m = 0; m < count; ++m) {
        // The default goes in first and the material's own factor replaces it, so a material
        // without one still has a defined colour.
        defaultMaterialColour(slot.kind, slot.colours[m].data());
        if (model == nullptr || m >= model->materials.size()) {
            continue;
        }
        const MeshMaterial &material = model->materials[m];
        if (material.hasColour[kind]) {
            std::copy(material.colours[kind], material.colours[kind] + 4, slot.colours[m].begin());
        }
        const MaterialImage &named = material.images[kind];
        if (!named.given()) {
            continue;
        }
        // The star keeps an embedded image's number apart from a file's name: image 2 has the key
        // "*2", a file called 2 the key "2".
        const std::string key =
            named.embedded >= 0 ? "*" + std::to_string(named.embedded) : named.file;
        const auto found = loaded.find(key);
        if (found != loaded.end()) {
            slot.objects[m] = found->second;
            continue;
        }
        DecodedImage image;
        std::string reason;
        bool fine = false;
        std::string what = named.file;
        if (named.embedded >= 0) {
            what = modelPath + ": its image " + std::to_string(named.embedded);
            const std::vector<unsigned char> &bytes =
                model->embedded[static_cast<std::size_t>(named.embedded)];
            // An empty buffer stops at the first test and is not given to the decoder; its reason
            // is then filled in below.
            fine = !bytes.empty() &&
                   decodeImage(bytes.data(), bytes.size(), true, limits, image, reason);
            if (bytes.empty()) {
                reason = "held as raw texels, which are not read (only image files are)";
            }
        } else {
            // Listed before loading, so that a file that fails is still among those
            // materialSlotFiles returns. Repeats were caught by the map above, so a file is listed
            // once.
            slot.files.push_back(named.file);
            fine = loadImageFile(named.file, true, limits, image, reason);
        }
        GLuint object = fallback;
        if (fine) {
            object = newTexture(slot, image);
        } else {
            what += ": ";
            what += reason;
            errors.push_back(what);
        }
        // Failures are remembered too, as the fallback: a broken image shared by several materials
        // is tried once and gives one message.
        loaded[key] = object;
        slot.objects[m] = object;
    }
    // newTexture left the last image bound. The first material's takes its place, for drawing that
    // has no parts to call useMaterial, and unit 0 is made active again.
    glActiveTexture(GL_TEXTURE0 + slot.unit);
    glBindTexture(GL_TEXTURE_2D, slot.objects[0]);
    glActiveTexture(GL_TEXTURE0);
}

// Before each part of the model is drawn: every slot's texture and colour for its material.
void useMaterial(unsigned material) {
    auto &given = materialSlots();
    GLint current = 0;
    bool asked = false;
    for (const Slot &slot : given.slots) {
        // A slot added but not yet loaded has nothing to bind.
        if (slot.objects.empty()) {
            continue;
        }
        const std::size_t m = material < slot.objects.size() ? material : 0;
        glActiveTexture(GL_TEXTURE0 + slot.unit);
        glBindTexture(GL_TEXTURE_2D, slot.objects[m]);
        if (slot.location >= 0) {
            // The program in use is asked for at most once a call, and only when some slot has a
            // factor to send.
            if (!asked) {
                glGetIntegerv(GL_CURRENT_PROGRAM, &current);
                asked = true;
            }
            // With another program in use, the same location could be a different uniform, so
            // nothing is sent.
            if (static_cast<GLuint>(current) == slot.program) {
                sendFactor(slot.location, slot.components, slot.colours[m].data());
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

// Run when the model is reloaded, since the new one may have other materials or another number of
// them. Messages are returned as lines, not passed to inputError, so they do not add to the error
// count.
std::vector<std::string> reloadAll() {
    auto &given = materialSlots();
    std::vector<std::string> lines;
    for (Slot &slot : given.slots) {
        std::vector<std::string> errors;
        loadImages(slot, errors);
        for (const std::string &error : errors) {
            lines.push_back("shader-viewer: " + error);
        }
    }
    return lines;
}

std::string listed(const std::vector<std::string> &names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For a, b and c this gives 'a', 'b' and 'c': the first name gets only its quote, the last
        // " and ", those between a comma. Two names have no comma.
        text += (i == 0 ? "'" : i + 1 == names.size() ? " and '" : ", '") + names[i] + "'";
    }
    return text;
}

// --check: what each slot's uniform reads where the model has nothing of its kind.
void noteMissing(GLuint program, const Stages & /*stages*/) {
    auto &given = materialSlots();
    std::string modelPath;
    const ModelMaterials *model = modelMaterials(&modelPath);
    for (const Slot &slot : given.slots) {
        const bool colour = slot.location >= 0 && slot.program == program;
        const auto kind = static_cast<int>(slot.kind);
        const std::string kindName = materialKindName(slot.kind);
        unsigned char texel[4];
        const char *words = nullptr;
        defaultMaterialTexel(slot.kind, texel, &words);
        std::string reads = std::string(words) + ", the default";
        if (colour) {
            float fallback[4];
            defaultMaterialColour(slot.kind, fallback);
            // Only the first component of the default chooses between the two wordings for a
            // colour.
            reads = slot.components == 1 ? "0, the default"
                    : fallback[0] > 0.5f ? "1, 1, 1, 1, the default"
                                         : "0, 0, 0, 1, the default";
        }
        const std::string what =
            kindName + (colour ? (slot.components == 1 ? " value" : " colour") : " texture");
        const std::string tail = "'" + slot.name + "' reads " + reads;
        if (model == nullptr) {
            inputNote(slot.origin +
                      ": the model drawn has no materials (a shape, or a model "
                      "that did not load): " +
                      tail);
            continue;
        }
        std::vector<std::string> lacking;
        std::size_t used = 0;
        for (std::size_t m = 0; m < model->materials.size(); ++m) {
            // Materials marked as not used are left out of both counts; one past the end of the
            // marks counts as used.
            if (m < model->used.size() && !model->used[m]) {
                continue;
            }
            ++used;
            const MeshMaterial &material = model->materials[m];
            const bool has = colour ? material.hasColour[kind] : material.images[kind].given();
            if (!has) {
                lacking.push_back(material.name.empty() ? "(unnamed)" : material.name);
            }
        }
        if (lacking.empty()) {
            continue;
        }
        std::string note = slot.origin + ": " + modelPath;
        // When every used material lacks it, the note speaks of the model. Otherwise it names
        // them: two of five give "materials 'a' and 'b' of 5 have no ...", where 5 counts the used
        // materials only.
        if (lacking.size() == used) {
            note += " has no ";
            note += what;
            note += ": ";
            note += tail;
        } else {
            const bool one = lacking.size() == 1;
            note += std::string(": material") + (one ? " " : "s ");
            note += listed(lacking);
            note += " of " + std::to_string(used) + (one ? " has" : " have") + " no ";
            note += what;
            note += ": ";
            note += tail;
            note += one ? " on its meshes" : " on their meshes";
        }
        inputNote(note);
    }
}

} // namespace

bool modelGivenForMaterials() {
    return meshOptionGiven();
}

// Only records the slot; loadMaterialSlot loads it. The index returned stays good as more slots
// are added, whereas a reference to a slot may not, because the vector can move its elements.
int addMaterialSlot(MaterialKind kind, const std::string &name, const std::string &origin) {
    auto &given = materialSlots();
    Slot slot;
    slot.kind = kind;
    slot.name = name;
    slot.origin = origin;
    given.slots.push_back(slot);
    return static_cast<int>(given.slots.size()) - 1;
}

GLuint loadMaterialSlot(int slot, GLuint unit) {
    auto &given = materialSlots();
    Slot &entry = given.slots[static_cast<std::size_t>(slot)];
    entry.unit = unit;
    std::vector<std::string> errors;
    loadImages(entry, errors);
    for (const std::string &error : errors) {
        inputError(error);
    }
    // The listeners go through all the slots themselves, so they are added once, with the first
    // slot loaded; adding them for each slot would repeat the work and the notes.
    if (!given.hooked) {
        addMeshPartListener(useMaterial);
        addModelReloadListener(reloadAll);
        addCheckNoteStep(noteMissing);
        given.hooked = true;
    }
    return entry.objects[0];
}

// Keeps the slot's unit, program and location, so the next part drawn gets the new textures and
// factors. One failed image is enough to change the outcome, though the slot's other images are
// loaded.
InputReload reloadMaterialSlot(int slot) {
    auto &given = materialSlots();
    std::vector<std::string> errors;
    loadImages(given.slots[static_cast<std::size_t>(slot)], errors);
    InputReload result{"ok", {}};
    if (!errors.empty()) {
        result.outcome = "cannot load it, the material reads its default";
        for (const std::string &error : errors) {
            result.lines.push_back("shader-viewer: " + error);
        }
    }
    return result;
}

std::vector<std::string> materialSlotFiles(int slot) {
    auto &given = materialSlots();
    return given.slots[static_cast<std::size_t>(slot)].files;
}

// Ties the slot's factor to a uniform. Load the slot first, as useMaterial passes over one without
// textures, and have program in use, since the factor is sent at once. On false, problem holds the
// message and the slot is unchanged.
bool setMaterialColour(int slot, GLuint program, GLint location, int components,
                       std::string &problem) {
    auto &given = materialSlots();
    Slot &entry = given.slots[static_cast<std::size_t>(slot)];
    const bool number = materialKindHasNumber(entry.kind);
    if (!materialKindHasColour(entry.kind) && !number) {
        problem = std::string("@material ") + materialKindName(entry.kind) +
                  " is an image alone, with no factor (diffuse, specular, emissive and ambient "
                  "have a colour, shininess a number); give it to a sampler2D";
        return false;
    }
    // A number goes with one component and a colour with more: a number given to a vec3 is
    // refused, and so is a colour given to a float.
    if (number != (components == 1)) {
        problem = number ? std::string("@material ") + materialKindName(entry.kind) +
                               "'s factor is one number: give it to a float or a sampler2D"
                         : std::string("@material ") + materialKindName(entry.kind) +
                               "'s factor is a colour: give it to a vec3, a vec4 or a sampler2D";
        return false;
    }
    entry.program = program;
    entry.location = location;
    entry.components = components;
    // Drawn without parts (a shape), the first material's, or the default, stands.
    if (!entry.colours.empty()) {
        sendFactor(location, components, entry.colours[0].data());
    }
    return true;
}
