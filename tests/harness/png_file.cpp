// Reads the PNG files the viewer renders, for the tests that check them.
#include "png_file.h"

#include <png.h>

#include <fstream>
#include <vector>

PngFile readPng(const std::string &path) {
    PngFile file;
    // The header's own bytes: signature, IHDR length and type, width, height, depth, type.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[26] = {};
    if (!in.read(reinterpret_cast<char *>(header), sizeof header)) {
        return file;
    }
    file.bitDepth = header[24];
    file.colourType = header[25];

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return file;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return file;
    }
    file.image.width = static_cast<int>(png.width);
    file.image.height = static_cast<int>(png.height);
    file.image.pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < file.image.pixels.size(); ++i) {
        file.image.pixels[i] = {bytes[i * 3], bytes[i * 3 + 1], bytes[i * 3 + 2]};
    }
    file.complete = true;
    return file;
}
