// Reads the PNG files the viewer renders, for the tests that check them.
#pragma once

#include <string>

#include "x11_util.h"

struct PngFile {
    // Whether the whole file decoded: false for a missing, truncated or corrupt file.
    bool complete = false;
    // From the header: 8 and 2 (truecolour, no alpha) for the viewer's pictures.
    int bitDepth = 0;
    int colourType = 0;
    // The picture, top row first, as the PNG holds it.
    Image image;
};

PngFile readPng(const std::string &path);
