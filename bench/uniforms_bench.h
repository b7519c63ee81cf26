// The benchmark's figures for the program's own uniforms: a frame with 16 uniforms set and two
// live values (@seconds, @mouse), and a frame with the world-space and inverse sources, each
// against the plain frame of the same program.
#pragma once

struct UniformFrameCost {
    double withValues; // median seconds per frame
    double plain;
    double ratio; // median over the pairs of with / plain
    double newCallsPerFrame;
};

// Needs the benchmark's window at 500 x 500. Starts the viewer on a pair of its own with the
// values as --uniform options, in a fresh run (the benchmark's own comes back after it, its
// program current), and times alternating blocks of frames with and without the live values'
// hook. newCalls counts operator new since the start.
UniformFrameCost measureUniformFrames(long (*newCalls)());
// The same for a pair fed the world-space sources and the inverses (@model, @view, @camera,
// @light, @normalmatrix as a mat4, @modelinverse ... @mvpinverse), every one of which changes
// every frame as the teapot spins and the light orbits.
UniformFrameCost measureWorldSourceFrames(long (*newCalls)());
