// Saves a PNG of a running viewer's window, found by the viewer's process id.
// usage: sv-screenshot PID OUTPUT.png [SETTLE_MS]
#include <X11/Xlib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <chrono>

#include "x11_util.h"

namespace {

// Returns true only if the whole file was encoded and closed without error. A failure after the
// open can leave a partial file at path.
bool writePng(const Image &image, const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp, so a failure in a later png_ call resumes here with setjmp
    // nonzero and takes this cleanup branch. The null tests must come first because png_jmpbuf
    // needs a valid png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer is reused for the whole image, with three bytes per pixel and no padding:
    // pixel x = 2 fills bytes 6, 7 and 8.
    std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(c.r);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(c.g);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a full disk may only show up here.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sv-screenshot PID OUTPUT.png [SETTLE_MS]\n");
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atoi(argv[1]));
    // Without the third argument, or if it is not a number, the delay is 0.
    const int settleMs = argc > 3 ? std::atoi(argv[3]) : 0;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "sv-screenshot: cannot open display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    const Window window = waitForWindowOfPid(display, pid, 10000);
    if (window == 0) {
        std::fprintf(stderr, "sv-screenshot: no window of process %d appeared\n", pid);
        return 1;
    }
    // The delay starts once the window has been found, giving the viewer time to draw before the
    // grab.
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const Image image = grabWindow(display, window);
    // An empty grab short-circuits, so the output file is not created or truncated.
    if (image.empty() || !writePng(image, argv[2])) {
        std::fprintf(stderr, "sv-screenshot: could not write %s\n", argv[2]);
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
