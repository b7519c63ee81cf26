// The mainImage form of fragment-only shaders, as the shader-sharing sites write them: a file
// that defines mainImage(out vec4, in vec2) and no main gets the declarations of the inputs the
// site gives (those the file does not declare itself) and a main that calls it with
// gl_FragCoord.xy and writes what it gives.
#pragma once

#include <string>
#include <vector>

// Whether text, comments aside, defines mainImage and has no main of its own.
bool inMainImageForm(const std::string &text);
// Whether text, comments aside, uses a form of GL ES that GLSL 1.10 does not take (a precision
// statement, a highp, mediump or lowp qualifier) outside a branch for GL ES alone (#ifdef
// GL_ES, the #else of #ifndef GL_ES): a file of its own main without #version that does is
// compiled as the prelude's version.
bool usesEsForms(const std::string &text);

// The inputs the site gives, each with its exact type, in the order the prelude declares them;
// iChannel0 to iChannel3 are sampler2D unless cubeChannels has their bit (1 << channel).
struct SiteInput {
    std::string name;
    std::string declaration; // "uniform vec3 iResolution;"
};
std::vector<SiteInput> siteInputs(unsigned cubeChannels);

// Whether text declares name itself: a uniform of that name, or a macro (#define name).
bool declaresName(const std::string &text, const std::string &name);

// Turns the prelude on for the fragment shaders built from now on (the prelude step of
// program/shader_includes.h): version is the #version line put first when a file names none.
void useMainImagePrelude(const std::string &version);
// Which channels are cube maps in the builds that follow (each pass has its own).
void setCubeChannels(unsigned cubeChannels);
