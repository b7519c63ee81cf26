// Cube maps from a cross image or a panorama: the faces cut out or projected at load, in
// the layout every cube-map set of six images has, so that a sky given in any of the three
// forms looks the same.
#include "inputs/cube_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Turns one decoded image into six square cube faces of the same channels and sample size.
// cubeFacesFromImage tells the three shapes apart by the ratio of width to height, and from the
// shape gets the side of a face and a table of squares, or no table for a panorama. With a table,
// cutFace copies whole pixels. Without one, cubeFaceDirection gives a direction for each texel,
// samplePanorama blends the colour there as doubles, and storeAt brings it back to the stored
// sample type. Nothing is kept between calls.
constexpr double pi = 3.14159265358979323846;

std::size_t sampleBytes(const DecodedImage &image) {
    return static_cast<std::size_t>(image.bits / 8);
}

std::size_t pixelBytes(const DecodedImage &image) {
    return static_cast<std::size_t>(image.channels) * sampleBytes(image);
}

DecodedImage emptyFace(const DecodedImage &like, int side) {
    DecodedImage face;
    face.width = face.height = side;
    face.channels = like.channels;
    face.bits = like.bits;
    face.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) *
                       pixelBytes(like));
    return face;
}

// The side x side square of image at column and row of squares, turned half round when asked.
DecodedImage cutFace(const DecodedImage &image, int side, int column, int row, bool halfTurn) {
    // The face is packed at side pixels a row while the source steps by image.width, so the two
    // offsets below differ even for an unturned square.
    DecodedImage face = emptyFace(image, side);
    const std::size_t bytes = pixelBytes(image);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Reversing both x and y is a rotation, not a mirroring: with side 4, texel (0, 0) is
            // read from (3, 3) of the square.
            const int fromX = column * side + (halfTurn ? side - 1 - x : x);
            const int fromY = row * side + (halfTurn ? side - 1 - y : y);
            std::memcpy(&face.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                      static_cast<std::size_t>(x)) *
                                     bytes],
                        &image.pixels[(static_cast<std::size_t>(fromY) *
                                           static_cast<std::size_t>(image.width) +
                                       static_cast<std::size_t>(fromX)) *
                                      bytes],
                        bytes);
        }
    }
    return face;
}

// index counts samples, not bytes. Values stay in their stored range, 0 to 255 or 0 to 65535, or
// are floats as they are; storeAt expects the same range back. memcpy is used because the byte
// buffer is not an array of the wider type.
double sampleAt(const DecodedImage &image, std::size_t index) {
    if (image.bits == 32) {
        float value = 0.0f;
        std::memcpy(&value, &image.pixels[index * 4], 4);
        return value;
    }
    if (image.bits == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, &image.pixels[index * 2], 2);
        return value;
    }
    return image.pixels[index];
}

// Integer samples are clamped before rounding, so that a value outside the range cannot wrap in
// the narrowing cast; 127.5 becomes 128. Floats are not clamped, so values above 1 survive.
void storeAt(DecodedImage &image, std::size_t index, double value) {
    if (image.bits == 32) {
        const auto stored = static_cast<float>(value);
        std::memcpy(&image.pixels[index * 4], &stored, 4);
    } else if (image.bits == 16) {
        const auto stored =
            static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, 65535.0)));
        std::memcpy(&image.pixels[index * 2], &stored, 2);
    } else {
        image.pixels[index] =
            static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
    }
}

// The panorama's colour towards direction d: bilinear between the four nearest pixels, round
// the horizon wrapping, at the poles clamped.
void samplePanorama(const DecodedImage &panorama, const double d[3], double out[4]) {
    // d need not have length 1: cubeFaceDirection returns points on the cube's surface. atan2
    // depends on a ratio alone, so just the height needs dividing.
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Direction -z gives atan2(0, 1) = 0 and u = 0.5; +x gives a quarter turn and 0.75, -x gives
    // 0.25.
    const double u = 0.5 + std::atan2(d[0], -d[2]) / (2.0 * pi);
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const double v = std::acos(std::clamp(d[1] / length, -1.0, 1.0)) / pi;
    // Pixel centres lie at half positions: 8 columns and u = 0.5 give px = 3.5, midway between
    // columns 3 and 4.
    const double px = u * panorama.width - 0.5;
    const double py = std::clamp(v * panorama.height - 0.5, 0.0, panorama.height - 1.0);
    const double x0 = std::floor(px);
    const double y0 = std::floor(py);
    const double fx = px - x0;
    const double fy = py - y0;
    const auto column = [&](double x) {
        // The remainder keeps the sign of x, so column -1 of 8 stays -1 and needs the width added
        // to become 7; column 8 becomes 0.
        const long wrapped = static_cast<long>(x) % panorama.width;
        return static_cast<std::size_t>(wrapped < 0 ? wrapped + panorama.width : wrapped);
    };
    const std::size_t xs[2] = {column(x0), column(x0 + 1)};
    const std::size_t ys[2] = {static_cast<std::size_t>(y0),
                               static_cast<std::size_t>(std::min(y0 + 1, panorama.height - 1.0))};
    const auto channels = static_cast<std::size_t>(panorama.channels);
    for (std::size_t c = 0; c < channels; ++c) {
        double value = 0.0;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                // The four weights sum to 1: fx = 0.25 and fy = 0.5 give 0.375 and 0.125 in both
                // rows.
                const double weight = (i == 0 ? 1.0 - fx : fx) * (j == 0 ? 1.0 - fy : fy);
                value +=
                    weight *
                    sampleAt(panorama,
                             (ys[j] * static_cast<std::size_t>(panorama.width) + xs[i]) * channels +
                                 c);
            }
        }
        out[c] = value;
    }
}

} // namespace

// face must be 0 to 5, as it indexes the table unchecked. The result is not normalised; its
// largest component is 1 or -1.
void cubeFaceDirection(int face, int x, int y, int side, double direction[3]) {
    // The half aims at the texel's centre: with side 4, x = 0 gives -0.75 and x = 3 gives 0.75, so
    // the cube's edges are not sampled twice.
    const double sc = 2.0 * (x + 0.5) / side - 1.0;
    const double tc = 2.0 * (y + 0.5) / side - 1.0;
    const double directions[6][3] = {{1.0, -tc, -sc}, {-1.0, -tc, sc}, {sc, 1.0, tc},
                                     {sc, -1.0, -tc}, {sc, -tc, 1.0},  {-sc, -tc, -1.0}};
    for (int i = 0; i < 3; ++i) {
        direction[i] = directions[face][i];
    }
}

bool cubeFacesFromImage(const DecodedImage &image, int maxFaceSide,
                        std::vector<DecodedImage> &faces, std::string &reason) {
    faces.clear();
    const long width = image.width;
    const long height = image.height;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    int side = 0;
    // Where each face sits, in squares (column, row), in GL's order.
    static const int horizontal[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    static const int vertical[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {1, 3}};
    const int(*layout)[2] = nullptr;
    // Cross-multiplying compares the ratios without rounding: 400 x 300 gives 1200 on both sides
    // and faces of 100.
    if (width * 3 == height * 4 && width % 4 == 0) {
        side = static_cast<int>(width / 4);
        layout = horizontal;
    } else if (width * 4 == height * 3 && width % 3 == 0) {
        side = static_cast<int>(width / 3);
        layout = vertical;
    } else if (width == 2 * height) {
        // A face spans 90 of the 360 degrees, hence a quarter of the width; a 2 x 1 panorama would
        // give 0 and is raised to 1.
        side = std::max(1, static_cast<int>(width / 4));
    } else {
        reason = size + " pixels: a cube map from one image takes an equirectangular panorama "
                        "of 2:1, a horizontal cross of 4:3 or a vertical cross of 3:4";
        return false;
    }
    if (side > maxFaceSide) {
        reason = size + " pixels make cube-map faces of " + std::to_string(side) +
                 " pixels a side, more than the limit of " + std::to_string(maxFaceSide);
        return false;
    }
    for (int face = 0; face < 6; ++face) {
        if (layout != nullptr) {
            faces.push_back(cutFace(image, side, layout[face][0], layout[face][1],
                                    layout == vertical && face == 5));
            continue;
        }
        DecodedImage out = emptyFace(image, side);
        double direction[3];
        double colour[4];
        const auto channels = static_cast<std::size_t>(image.channels);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                cubeFaceDirection(face, x, y, side, direction);
                samplePanorama(image, direction, colour);
                const std::size_t at =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                     static_cast<std::size_t>(x)) *
                    channels;
                // at counts samples, since storeAt does the scaling to bytes itself.
                for (std::size_t c = 0; c < channels; ++c) {
                    storeAt(out, at + c, colour[c]);
                }
            }
        }
        faces.push_back(std::move(out));
    }
    return true;
}
