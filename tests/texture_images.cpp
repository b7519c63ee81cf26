// Image files for the texture tests, written with libpng and libjpeg.
#include "texture_images.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// Samples stored per pixel for PNG's colour type number. A palette image (3) counts as one, since
// a pixel holds only an index; 6 falls to the default of four. The row size and the packing loop
// in writePng both rest on this count.
int channelsOf(int colourType) {
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

} // namespace

void writePng(const std::string &path, const PngSpec &spec) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, with setjmp then returning nonzero. The jump
    // point has to be set before the calls below that write, and this branch frees the structs and
    // closes the file before it throws.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
                 static_cast<png_uint_32>(spec.height), spec.bits, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto &entry : spec.palette) {
        palette.push_back({entry[0], entry[1], entry[2]});
    }
    // A palette image needs its PLTE chunk before the pixels; an empty palette in the spec leaves
    // the chunk out.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    std::vector<png_byte> alphas;
    png_color_16 colour{};
    if (!spec.transparency.empty()) {
        if (spec.colourType == 3) {
            for (const unsigned a : spec.transparency) {
                alphas.push_back(static_cast<png_byte>(a));
            }
            // The list may be shorter than the palette: PNG takes the entries past its end as
            // opaque.
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        } else {
            colour.gray = static_cast<png_uint_16>(spec.transparency[0]);
            colour.red = static_cast<png_uint_16>(spec.transparency[0]);
            // The remainder lets one value stand for all three channels: with one entry, 1 % 1 and
            // 2 % 1 both pick entry 0; with three, they pick entries 1 and 2.
            colour.green =
                static_cast<png_uint_16>(spec.transparency[1 % spec.transparency.size()]);
            colour.blue = static_cast<png_uint_16>(spec.transparency[2 % spec.transparency.size()]);
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    // Writes the chunks that come before the pixels, so size, palette and transparency must all be
    // set by now.
    png_write_info(png, info);
    // Samples packed as PNG stores them: big-endian 16-bit, or several to a byte below 8 bits.
    const int channels = channelsOf(spec.colourType);
    // Counted in bits because a row need not fill its last byte: 5 grey pixels at 2 bits make 10
    // bits, rounded up to 2 bytes.
    const size_t rowBits = static_cast<size_t>(spec.width) * channels * spec.bits;
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(spec.height),
                                            std::vector<png_byte>((rowBits + 7) / 8, 0));
    for (int y = 0; y < spec.height; ++y) {
        // With an odd height the middle row goes to the bottom: of 5 rows, 2 are top and 3 bottom.
        const auto &samples = y < spec.height / 2 ? spec.top : spec.bottom;
        size_t bit = 0;
        for (int x = 0; x < spec.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned value = samples[static_cast<size_t>(c)];
                auto &row = rows[static_cast<size_t>(y)];
                if (spec.bits == 16) {
                    row[bit / 8] = static_cast<png_byte>(value >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(value & 0xff);
                } else if (spec.bits == 8) {
                    row[bit / 8] = static_cast<png_byte>(value);
                } else {
                    // The first sample takes the high bits: at 2 bits each, the third one starts
                    // at bit 4, so it shifts by 8 - 2 - 4 = 2. The OR keeps the samples already in
                    // the byte and relies on the row starting as zeros and on the value fitting in
                    // its bits.
                    const int shift = 8 - spec.bits - static_cast<int>(bit % 8);
                    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (value << shift));
                }
                bit += static_cast<size_t>(spec.bits);
            }
        }
    }
    std::vector<png_bytep> pointers;
    pointers.reserve(rows.size());
    for (auto &row : rows) {
        pointers.push_back(row.data());
    }
    // Handed over whole because Adam7 goes over the image in several passes; this call makes them
    // all. The pointers lead into rows, which must keep its storage until then.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writeJpeg(const std::string &path, const JpegSpec &spec) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Set before the compressor is created, since creating it can already report an error. The
    // standard handler prints the message and ends the process.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(spec.width);
    info.image_height = static_cast<JDIMENSION>(spec.height);
    info.input_components = spec.channels;
    info.in_color_space = spec.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Chooses its settings from the input colour space, so that comes first; quality, sampling and
    // progression follow, as this call would reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // By default libjpeg halves the chroma resolution of colour images; equal factors keep it
    // full, so colours do not blend across the middle edge.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (spec.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(spec.width * spec.channels));
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and tells which half
    // the row is in.
    while (info.next_scanline < info.image_height) {
        const auto &samples =
            static_cast<int>(info.next_scanline) < spec.height / 2 ? spec.top : spec.bottom;
        for (int x = 0; x < spec.width; ++x) {
            for (int c = 0; c < spec.channels; ++c) {
                row[static_cast<size_t>(x) * static_cast<size_t>(spec.channels) +
                    static_cast<size_t>(c)] = samples[static_cast<size_t>(c)];
            }
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    // Flushes the last compressed data to the file, so it must come before the fclose; destroying
    // the compressor does not close the file.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void writeRgbPng(const std::string &path, int width, int height,
                 const std::vector<std::array<unsigned char, 3>> &pixels) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Three-byte arrays lie one after another in the vector, so a row is passed without
        // copying. pixels must hold at least width * height entries.
        png_write_row(png, const_cast<png_bytep>(
                               pixels[static_cast<size_t>(y) * static_cast<size_t>(width)].data()));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Reads through stream buffer iterators, which skip no whitespace, so each byte arrives as stored.
// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<unsigned char> readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
