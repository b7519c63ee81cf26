// The table of live sources: what each is, as settings name it and messages describe it.
#include "inputs/live_sources.h"

// For the names of GL's types only: nothing here calls GL.
#include <GL/glew.h>

#include <algorithm>
#include <iterator>

#include "base/kind_table.h"

namespace {

// One row a source, in LiveSource's order.
constexpr LiveSourceKind liveSourceKinds[] = {
    {LiveSource::none, nullptr, {}, "nothing", {}},
    {LiveSource::frame,
     "@frame",
     {GL_FLOAT, GL_INT, GL_UNSIGNED_INT},
     "a float, an int or a uint",
     {{GL_FLOAT, " as a float", true}, {GL_UNSIGNED_INT, " as a uint", true}}},
    {LiveSource::seconds, "@seconds", {GL_FLOAT}, "a float", {}},
    {LiveSource::resolution,
     "@resolution",
     {GL_FLOAT_VEC2, GL_FLOAT_VEC3},
     "a vec2 (or a vec3 with z = 1)",
     {{GL_FLOAT_VEC2, "the drawing's size in pixels as a vec2 (x and y, no z)", false},
      {GL_FLOAT_VEC3, "the drawing's size in pixels (z = 1)", false}}},
    {LiveSource::mouse,
     "@mouse",
     {GL_FLOAT_VEC2, GL_FLOAT_VEC4},
     "a vec2 (or a vec4 with the click state)",
     {{GL_FLOAT_VEC2, "the pointer in pixels as a vec2 (x and y, no click state)", false},
      {GL_FLOAT_VEC4, "the pointer in pixels, with the click state (zw where the press began)",
       false}}},
    {LiveSource::date, "@date", {GL_FLOAT_VEC4}, "a vec4", {}},
    {LiveSource::modelView, "@modelview", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::projection, "@projection", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::mvp, "@mvp", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::normalMatrix,
     "@normalmatrix",
     {GL_FLOAT_MAT3, GL_FLOAT_MAT4},
     "a mat3 or a mat4",
     {}},
    {LiveSource::lightPosition,
     "@lightposition",
     {GL_FLOAT_VEC3, GL_FLOAT_VEC4},
     "a vec3 or a vec4",
     {}},
    {LiveSource::model, "@model", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::view, "@view", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::camera, "@camera", {GL_FLOAT_VEC3, GL_FLOAT_VEC4}, "a vec3 or a vec4", {}},
    {LiveSource::light, "@light", {GL_FLOAT_VEC3, GL_FLOAT_VEC4}, "a vec3 or a vec4", {}},
    {LiveSource::identity,
     "@identity",
     {GL_FLOAT_MAT2, GL_FLOAT_MAT3, GL_FLOAT_MAT4},
     "a mat2, a mat3 or a mat4",
     {}},
    {LiveSource::modelInverse, "@modelinverse", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::viewInverse, "@viewinverse", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::projectionInverse, "@projectioninverse", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::modelViewInverse, "@modelviewinverse", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::mvpInverse, "@mvpinverse", {GL_FLOAT_MAT4}, "a mat4", {}},
    {LiveSource::modelCamera,
     "@modelcamera",
     {GL_FLOAT_VEC3, GL_FLOAT_VEC4},
     "a vec3 or a vec4",
     {}},
    {LiveSource::modelLight, "@modellight", {GL_FLOAT_VEC3, GL_FLOAT_VEC4}, "a vec3 or a vec4", {}},
    {LiveSource::delta, "@delta", {GL_FLOAT}, "a float", {}},
    {LiveSource::frameRate, "@framerate", {GL_FLOAT}, "a float", {}},
    {LiveSource::siteDate, nullptr, {GL_FLOAT_VEC4}, "a vec4", {}},
    {LiveSource::mouseFraction, nullptr, {GL_FLOAT_VEC2}, "a vec2", {}},
    {LiveSource::surfaceSize, nullptr, {GL_FLOAT_VEC2}, "a vec2", {}},
    {LiveSource::channel0Resolution, nullptr, {GL_FLOAT_VEC3}, "a vec3", {}},
    {LiveSource::channel1Resolution, nullptr, {GL_FLOAT_VEC3}, "a vec3", {}},
    {LiveSource::channel2Resolution, nullptr, {GL_FLOAT_VEC3}, "a vec3", {}},
    {LiveSource::channel3Resolution, nullptr, {GL_FLOAT_VEC3}, "a vec3", {}},
};

// liveSourceKind takes the enumerator's number as the row's index, so a row out of place would
// make one source answer with another's name and types. LiveSource::seconds is 2 and its row is
// the third; a source added to the enum needs its row at the same place.
static_assert(oneRowEachInOrder(liveSourceKinds, &LiveSourceKind::source),
              "one row for each live source, in LiveSource's order");

} // namespace

// The index is not checked: LiveSource::count is a number and not a source, and must not be
// passed. The table lives as long as the program, so callers may keep the reference and the
// strings it points to.
const LiveSourceKind &liveSourceKind(LiveSource source) {
    return liveSourceKinds[static_cast<int>(source)];
}

// Turns the table's null into an empty string, so that the result can be printed or made a
// std::string without a test.
const char *liveSourceName(LiveSource source) {
    const char *name = liveSourceKind(source).name;
    return name != nullptr ? name : "";
}

// Compares the whole word, '@' and case included: "@mvp" does not match "@mvpinverse", and
// "seconds" alone finds nothing. source is written only on a match, so the caller's value survives
// a false.
bool liveSourceNamed(const std::string &word, LiveSource &source) {
    for (const LiveSourceKind &kind : liveSourceKinds) {
        // Rows without a name are passed over before the comparison, since comparing a std::string
        // with a null pointer is undefined.
        if (kind.name != nullptr && word == kind.name) {
            source = kind.source;
            return true;
        }
    }
    return false;
}

bool liveSourceFits(LiveSource source, unsigned int type) {
    const auto &fits = liveSourceKind(source).fits;
    // Unused places in fits are 0: @seconds holds GL_FLOAT, 0, 0, 0. The search runs over all
    // four, so a type of 0 would match that filler were it not refused first. The row of none is
    // all filler and fits no type.
    return type != 0 && std::find(std::begin(fits), std::end(fits), type) != std::end(fits);
}

// Every row has this text, the one of none included ("nothing"), so no null has to be replaced as
// for the name.
const char *liveSourceGives(LiveSource source) {
    return liveSourceKind(source).gives;
}
