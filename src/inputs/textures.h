// Images the shaders sample: --texture NAME=FILE (a sampler2D or sampler1D; a stack of images
// for a sampler3D when FILE holds {}), --cubemap NAME=PATTERN (a samplerCube), @noise3d (a
// sampler3D) and @material (the model's own), each on a texture unit of its own, in the order
// given, from unit 0.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "inputs/uniform_syntax.h"

// Gives the image in file to the sampler2D or sampler1D uniform name (a sampler1D reads its top
// row); a file holding "{}" names a stack of images, slices 0, 1, 2 ..., for a sampler3D. origin is
// what messages about the name call the place it was given: "--texture", or a uniforms file's
// FILE:LINE. place orders images given to one sampler, the later winning: an option with k
// --uniform and --uniforms before it is at 2k, the images of the k-th of those at 2k + 1; among
// equal places the one added last wins. pass: the pass it is given in (PASS:NAME,
// fragment-only mode), empty for every pass.
// channel: how the sampler reads it (the defaults when none is written).
void addTexture(const std::string &name, const std::string &file, const std::string &origin,
                std::size_t place = 0, const std::string &pass = std::string(),
                const ChannelSettings &channel = ChannelSettings());
// Gives six images to the samplerCube uniform name: pattern holds "{}" once, replaced by px nx
// py ny pz nz, or posx negx posy negy posz negz, or right left top bottom front back (for each
// face the first of those that is a file); or, without "{}", names one file: a cube-map DDS,
// a cross or a 2:1 panorama.
void addCubeMap(const std::string &name, const std::string &pattern, const std::string &origin,
                std::size_t place = 0, const std::string &pass = std::string(),
                const ChannelSettings &channel = ChannelSettings());

// A texture given as a value, "NAME=@WORD ARGUMENT": word texture, cubemap, noise3d (argument
// the size, or empty) or material (argument the kind). The argument's syntax is checked
// before (validImagePattern, validNoiseSize, materialKindNamed).
void addTextureValue(const std::string &name, const std::string &word, const std::string &argument,
                     const std::string &origin, std::size_t place = 0,
                     const std::string &pass = std::string(),
                     const ChannelSettings &channel = ChannelSettings());

// Lets --uniform and uniforms files take the images as values: @texture FILE, @cubemap
// PATTERN, @noise3d [SIZE], @material KIND, their arguments checked as they are read (the
// options' parser checks them: registerValueWords calls this before it).
void registerTextureSources();
// Whether "@WORD ARGUMENT" after --texture NAME= is one it takes: @noise3d [SIZE] or
// @material KIND; says why not.
bool validTextureValue(const std::string &word, const std::string &argument, std::string &problem);

// Adds the images given as values, "NAME=@texture FILE", "NAME=@cubemap PATTERN",
// "NAME=@noise3d [SIZE]", "NAME=@material KIND" and "NAME=@buffer BUFFER" (fragment-only
// mode's buffers), in
// --uniform options and uniforms files (read by setUpUniformInputs, which runs first). A
// relative name in a uniforms file is taken from that file's folder. Before setUpTextures,
// which loads them.
void addTextureSettings();

// Whether a NAME given for a texture looks like a uniform's name as GL names it: an identifier,
// with array elements ("tex[2]") and struct members ("m.tex") allowed.
bool validSamplerName(const std::string &name);

// Whether any texture or cube map was given.
bool texturesGiven();
// Whether the sampler GL lists as name ("tex", or an array's element "maps[1]") is given an
// image; "maps" and "maps[0]" name one element.
// In pass: each pass of fragment-only mode has its own images.
bool samplerGivenImage(const std::string &name, const std::string &pass = "image");
// The size in pixels of the image the sampler reads in pass (a cube map's face; a buffer's
// size), 0 x 0 before it is loaded; false when it is given none.
bool samplerImageSize(const std::string &name, const std::string &pass, int &width, int &height);
// Whether the sampler is given a cube map in pass.
bool samplerIsCube(const std::string &name, const std::string &pass);
// Whether the image the sampler reads in pass is one given without an option (backbuffer).
bool samplerFedWithoutOption(const std::string &name, const std::string &pass);

// A buffer's picture as its passes made it: bound on the unit of every sampler given
// "@buffer BUFFER", where it stays until the next call. Called by the buffers' passes.
// A channel that turns it upside down (flip) reads a copy, made here; one that mipmaps it
// reads its mipmaps, made here.
void bindBufferTexture(const std::string &buffer, unsigned object, int width, int height);
// The picture bound last for buffer drawn again in place (the file's own pass's frame
// before): the copies and mipmaps of its channels made again.
void bufferRedrawn(const std::string &buffer);
// Whether a program in use reads @keyboard (the keys are then the shader's).
bool keyboardReadNow();
// On screen, once the window exists: the keys followed into @keyboard's textures, when one
// was given.
void followKeyboardIfGiven();
// Among several passes, once each has been built: a warning for each unscoped image that no
// pass's program has the sampler of.
void warnOfImagesNoPassTakes();
// Whether program's samplers read buffer, as they were pointed after its last link.
bool programReadsBuffer(unsigned program, const std::string &buffer);
// Whether a sampler of this GL type can be given an image (sampler2D, samplerCube, sampler1D,
// sampler3D); every other kind reads black.
bool samplerTakesImages(unsigned type);

// With the GL context current, before the program is built: loads every image (a file that
// cannot be loaded is said through inputError and its sampler reads black), binds each
// texture to its unit for good, and registers the after-link step that points the program's
// samplers at their units and checks their names and types.
void setUpTextures();
// The image files set up, each with its reload, for --watch to watch: a change reloads that
// texture, and a failed load keeps the last good image.
std::vector<WatchedInputFile> watchedTextureFiles();

// In every run but the plain one (any option given), even without images: after every link,
// each sampler of any kind given no image is pointed at a unit of black of its own kind, so
// that no two kinds share unit 0. Called by setUpTextures too.
void pointEverySampler();

// The GL texture object of the i-th texture given, for tests.
unsigned textureObject(std::size_t i);
// Deletes the GL objects of every image given (not the model's own, nor the keys') and
// forgets them: for the benchmark, which loads one image after another in the run that
// holds its window.
void releaseTextures();
