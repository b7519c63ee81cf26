// How users write values for a program's own uniforms: NAME=VALUES, as --uniform takes it and
// as a uniforms file holds it one a line. Only the text is read here; whether the values fit
// the uniform is for the linked program to say (uniform_values.h).
#pragma once

#include <string>
#include <vector>

#include "inputs/live_sources.h"

// How a sampler reads an image value, written in parentheses after its word:
// "@texture(nearest, clamp, flip) FILE", "@buffer(mipmap) A", "@keyboard(flip)". What is not
// written stays the kind's own (unset).
enum class ChannelFilter { unset, nearest, linear, mipmap };
enum class ChannelWrap { unset, repeat, clamp, mirror };
struct ChannelSettings {
    ChannelFilter filter = ChannelFilter::unset;
    ChannelWrap wrap = ChannelWrap::unset;
    // Upside down: the image's top row at t = 0 instead of 1.
    bool flip = false;
    // Whether anything was written (even "()").
    bool written = false;
};

// Reads the words between the parentheses, separated by commas or spaces: one filter
// (nearest, linear, mipmap), one wrap (repeat, clamp, mirror), flip. False with problem set
// (one line) for an unknown word or two of one kind.
bool parseChannelSettings(const std::string &text, ChannelSettings &settings, std::string &problem);
// The settings as written back, "(nearest, clamp)"; empty when none was written.
std::string channelSettingsText(const ChannelSettings &settings);

struct UniformSetting {
    // As written: "Zoom", "w[2]", "light.colour".
    std::string name;
    // Where it was written, for messages: "--uniform Zoom=1" or "view.uniforms:3".
    std::string origin;
    // The numbers given, true and false as 1 and 0.
    std::vector<double> numbers;
    // Whether true or false was written (they fit bool uniforms only).
    bool boolWords = false;
    // Whether a number was written with a fraction or an exponent.
    bool fractions = false;
    LiveSource live = LiveSource::none;
    // A value another module reads, written "@WORD ARGUMENT" (see registerValueSource): the
    // word without its @, and the rest of the line. Empty for numbers and live values.
    std::string source;
    std::string argument;
    // The channel's settings written after the source's word (images only).
    ChannelSettings channel;
    // The pass it is for, written "PASS:NAME" (fragment-only mode: a buffer's name, or image
    // for the file's own pass); empty for every pass that has the uniform.
    std::string pass;
    // Set for a value fed without an option (fragment-only mode's conventions): what --check's
    // note says the uniform is fed ("seconds"). Such a setting gives way to any other, and
    // nothing is said when a program lacks the uniform or declares it of another type.
    std::string fedNote;
    // The number of components the convention declares it with (iResolution 3, resolution 2),
    // which the note is written for; 0 when only one type takes it.
    int fedComponents = 0;
    // Set for a default the shader's file gives (uniform_annotations.h): it gives way to any
    // other, nothing is said when no active uniform has its name, and a value that does not fit
    // is a warning at the annotation.
    bool annotated = false;
};

// Whether name can name a pass: an identifier (letters, digits and _, not a digit first).
bool validPassName(const std::string &name);

// Checks a source's argument; false with problem set (one line) when it is malformed.
using ValueSourceCheck = bool (*)(const std::string &argument, std::string &problem);

// Lets the parser accept "NAME = @WORD ARGUMENT" for a kind of value that another module
// gives (an image for a sampler, say), which then finds the setting by its source word. needs
// says what the argument is when it is missing ("a file"); null lets it be left out. check,
// when given, is run on the argument. Call before the options are parsed: the words are the
// run's, registered at its start-up. Words of live sources cannot be taken.
void registerValueSource(const std::string &word, const char *needs = "a file",
                         ValueSourceCheck check = nullptr);

// Reads "NAME=VALUES" or "PASS:NAME=VALUES" (spaces around the name and the values are
// allowed). False with problem set (one line, no program name) when there is no '=', the name
// is empty or not a uniform's name, the pass is not a name, a value is not a number, or a
// source is unknown.
bool parseUniformAssignment(const std::string &text, UniformSetting &setting, std::string &problem);

// One line of a uniforms file that could not be read.
struct UniformsFileProblem {
    int line = 0;
    // The uniform's name when the line got that far, else empty.
    std::string name;
    std::string message;
};

// Reads a uniforms file's text: one NAME = VALUES a line, '#' starts a comment, blank lines
// are skipped. Each setting's origin is "FILE:LINE".
std::vector<UniformSetting> parseUniformsText(const std::string &text, const std::string &file,
                                              std::vector<UniformsFileProblem> &problems);

// One --uniform (a setting) or --uniforms (a file, read later), in the order given: a later
// one wins.
struct UniformInput {
    std::string file;
    UniformSetting setting;
};
