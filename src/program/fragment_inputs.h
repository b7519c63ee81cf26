// The inputs a fragment-only shader declares (varying, in), and the viewer's own vertex shader
// that writes those it can tell the meaning of by their names: GLSL Sandbox's surfacePosition,
// and the texture coordinates, colours and positions that effects written for engines read.
#pragma once

#include <string>
#include <vector>

// One input as the text declares it.
struct FragmentInput {
    std::string name;
    // "vec2"; for an input block, the block's name as name and "block" here.
    std::string type;
    bool array = false;
    // Its layout and interpolation qualifiers as written ("layout(location = 1) smooth "), which
    // the output that feeds it must have too; empty without any.
    std::string qualifiers;
};

// The inputs declared at the top level of text (its includes in place), comments and
// directives aside, in order, each name once (conditions are not evaluated: the declarations
// of two branches of an #if are one input).
std::vector<FragmentInput> declaredInputs(const std::string &text);

// What the vertex shader writes to an input.
enum class InputFeed {
    surfacePosition, // a surface of height 1 centred on 0, with the picture's aspect
    textureCoordinates,
    colour,
    position,
    nothing, // a name that says nothing, or a type that does not fit: an error
};

struct FedInput {
    FragmentInput input;
    InputFeed feed = InputFeed::nothing;
};

// Each input and what it is fed with, by its name and type.
std::vector<FedInput> feedsOf(const std::vector<FragmentInput> &inputs);

// What an input is fed with, for --check's note ("texture coordinates, 0 to 1 over the picture
// from its bottom left").
std::string feedDescription(InputFeed feed);

// The vertex shader's text: the quad's corners as they are, each fed input written, and
// the inputs fed with nothing given 0 where their type takes it, so that no value is undefined.
// es300: the fragment shader is GLSL ES 3.00 or later (version is its number), which links with
// an ES vertex shader only; the corners then come from attribute 0. A desktop version from 1.30 on
// gets a vertex shader of its version (1.30 for 1.40), whose outputs have the inputs' qualifiers.
std::string feedingVertexShader(const std::vector<FedInput> &fed, bool es300, int version);
