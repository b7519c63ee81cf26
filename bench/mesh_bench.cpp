// Models of a million triangles, made here (never kept in the tree): a sphere of 1000 x 500
// quads, as binary PLY (shared vertices with normals) and binary STL (a facet's own corners).
#include "mesh_bench.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <sys/wait.h>
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "inputs/mesh_draw.h"
#include "inputs/mesh_file.h"
#include "inputs/mesh_geometry.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The grid's size sets every total below: 2 * 1000 * 500 = 1,000,000 triangles, hence 3,000,000
// indices, and 1001 * 501 = 501,501 vertices.
constexpr int columns = 1000;
constexpr int rows = 500;

// An indexed triangle list: three floats per vertex and three indices per triangle, both packed
// without gaps. The writers copy 12-byte runs straight out of these vectors, so neither layout can
// change without changing the file formats they produce.
struct Grid {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
};

// Walks from the pole at y = 1 to the pole at y = -1, one ring of vertices per row. The bounds are
// inclusive, so each ring ends with a second vertex at its starting place and the quads need no
// wrap-around at the seam. Each pole is likewise a whole ring of vertices in practically one
// place.
Grid sphereGrid() {
    Grid grid;
    for (int j = 0; j <= rows; ++j) {
        // M_PI comes first so that the whole expression is floating point: row 125 gives pi / 4,
        // where 125 / 500 in integers would give 0.
        const double polar = M_PI * j / rows;
        for (int i = 0; i <= columns; ++i) {
            const double azimuth = 2 * M_PI * i / columns;
            grid.positions.push_back(static_cast<float>(std::sin(polar) * std::cos(azimuth)));
            grid.positions.push_back(static_cast<float>(std::cos(polar)));
            grid.positions.push_back(static_cast<float>(std::sin(polar) * std::sin(azimuth)));
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (columns + 1) + i);
            // One ring further on, thus the vertex straight below a. For j = 1 and i = 2, a is
            // 1003 and d is 2004, and the quad becomes the triangles 1003, 2004, 2005 and 1003,
            // 2005, 1004.
            const std::uint32_t d = a + columns + 1;
            grid.indices.insert(grid.indices.end(), {a, d, d + 1, a, d + 1, a + 1});
        }
    }
    return grid;
}

// Writes a text header, then 24 bytes per vertex and 13 per face, about 25 MB in all. The numbers
// go out in the machine's own byte order while the header promises little endian, so this relies
// on a little-endian host.
void writePly(const std::string &path, const Grid &grid) {
    std::ofstream out(path, std::ios::binary);
    const std::size_t vertices = grid.positions.size() / 3;
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << vertices
        << "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\n"
           "property float ny\nproperty float nz\nelement face "
        << grid.indices.size() / 3 << "\nproperty list uchar int vertex_indices\nend_header\n";
    // The order of the two writes must match the header's properties: x, y, z first, then nx, ny,
    // nz.
    for (std::size_t v = 0; v < vertices; ++v) {
        // A unit sphere's normal is its position.
        out.write(reinterpret_cast<const char *>(&grid.positions[3 * v]), 12);
        out.write(reinterpret_cast<const char *>(&grid.positions[3 * v]), 12);
    }
    for (std::size_t t = 0; t < grid.indices.size(); t += 3) {
        // Each face is a list in PLY, led by its length in one byte (the uchar of the header) and
        // followed by that many 32-bit indices.
        const unsigned char three = 3;
        out.write(reinterpret_cast<const char *>(&three), 1);
        out.write(reinterpret_cast<const char *>(&grid.indices[t]), 12);
    }
}

// The fixed binary STL layout: 80 header bytes, a 32-bit facet count, then 50 bytes per facet
// (normal 12, corners 36, attributes 2). A million facets make 50,000,084 bytes. Corners are
// written out for each facet, so the sharing in the grid is lost and a loader has to cope with
// 3,000,000 of them.
void writeStl(const std::string &path, const Grid &grid) {
    std::ofstream out(path, std::ios::binary);
    // Blanks rather than text: a header beginning with "solid" could be taken for the ASCII form
    // of STL.
    const std::string header(80, ' ');
    out.write(header.data(), 80);
    const auto count = static_cast<std::uint32_t>(grid.indices.size() / 3);
    out.write(reinterpret_cast<const char *>(&count), 4);
    for (std::size_t t = 0; t < grid.indices.size(); t += 3) {
        // An index counts vertices and the vector holds floats, so vertex 1003 starts at float
        // 3009.
        const float *a = &grid.positions[std::size_t{3} * grid.indices[t]];
        const float *b = &grid.positions[std::size_t{3} * grid.indices[t + 1]];
        const float *c = &grid.positions[std::size_t{3} * grid.indices[t + 2]];
        // The cross product of the edges a to b and a to c, perpendicular to the facet but not yet
        // of unit length.
        float normal[3] = {(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
                           (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
                           (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])};
        const float length =
            std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        for (float &n : normal) {
            // In the first row a and a + 1 are both exactly (0, 1, 0), so every second triangle
            // there has no area and a zero cross product. Its normal is written as zeros, since
            // dividing would put NaN into the file.
            n = length > 0 ? n / length : 0;
        }
        out.write(reinterpret_cast<const char *>(normal), 12);
        for (const float *p : {a, b, c}) {
            out.write(reinterpret_cast<const char *>(p), 12);
        }
        // Has to be written even though it is zero: without these two bytes each later facet would
        // be read from the wrong offset.
        const std::uint16_t attributes = 0;
        out.write(reinterpret_cast<const char *>(&attributes), 2);
    }
}

// Medians over the rounds, the times in seconds. The ratio is the median of the per-round ratios,
// so it need not equal ours / library.
struct LoadCost {
    double ours;
    double library;
    double ratio;
};

// The viewer's load (checks, import, copy, framing) against the library's import alone,
// without post-processing, alternately, five times each.
LoadCost measureLoad(const std::string &path) {
    std::vector<double> ours;
    std::vector<double> library;
    std::vector<double> ratios;
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point start = Clock::now();
        MeshData mesh;
        std::string reason;
        if (!loadMeshFile(path, mesh, reason)) {
            std::printf("  %s: %s\n", path.c_str(), reason.c_str());
            // One failed load abandons the measurement after printing the reason, and the caller
            // goes on with a row of zeros.
            return {0, 0, 0};
        }
        centreAndScale(mesh);
        const double oursTime = secondsSince(start);
        const Clock::time_point libraryStart = Clock::now();
        {
            // The inner scope destroys the importer, and with it the scene it owns, before the
            // clock is read, so the library's time includes releasing its result.
            Assimp::Importer importer;
            importer.ReadFile(path, 0);
        }
        const double libraryTime = secondsSince(libraryStart);
        ours.push_back(oursTime);
        library.push_back(libraryTime);
        // Dividing within a round compares two loads made right after each other, so a slow spell
        // of the machine weighs on both sides.
        ratios.push_back(oursTime / libraryTime);
    }
    return {median(ours), median(library), median(ratios)};
}

// What drawUploadedMesh draws, with nothing around it: the buffers bound, the built-ins'
// arrays set and one glDrawElements, between a clear and a swap.
GLuint bareVertexBuffer = 0;
// Filled in by measureMeshes before the first bareBlock and deleted there after the last one.
GLuint bareIndexBuffer = 0;
GLsizei bareIndexCount = 0;
// Byte offset of the normals in the vertex buffer. All positions come first and all normals after
// them, so with n vertices it is 12 * n.
GLintptr bareNormals = 0;

// Returns seconds per frame. It needs the bare buffers filled and the benchmark's window current,
// and draws with whatever program and matrix mode are already set.
double bareBlock(int frames) {
    const Clock::time_point start = Clock::now();
    glBindBuffer(GL_ARRAY_BUFFER, bareVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bareIndexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // The pointer calls record the buffer bound to GL_ARRAY_BUFFER at that moment, so the binding
    // above has to come first.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    // GL takes an offset into the bound buffer where a pointer would be.
    glNormalPointer(
        GL_FLOAT, 0,
        reinterpret_cast<const void *>(bareNormals)); // NOLINT(performance-no-int-to-ptr)
    for (int i = 0; i < frames; ++i) {
        // gluLookAt and glRotatef multiply onto the current matrix, so without this reset the
        // views of successive frames would pile up.
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        // This loop does not advance frameCount, so i supplies the turn of one degree per frame.
        glRotatef(scene().frameCount + static_cast<float>(i), 0.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, bareIndexCount, GL_UNSIGNED_INT, nullptr);
        glutSwapBuffers();
    }
    // Waits for the queued drawing to end before the clock is read; otherwise a block could finish
    // on paper while its work still ran into the next one.
    glFinish();
    // The viewer's blocks run in the same context, so arrays and bindings are put back to off and
    // 0 rather than left for its next frame to inherit.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return secondsSince(start) / frames;
}

// The high-water mark of the resident size of a running process, in KiB; 0 once it is gone.
long residentHighWaterKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    // Reading word by word is enough, as the number follows its label directly: "VmHWM:", then the
    // figure, then its unit.
    while (status >> word) {
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// The peak resident size of a run of the viewer writing one frame, in KiB. Read from the
// running process every 2 ms, not from its exit's resource usage: that counts the forked
// copy of this large benchmark from before the exec too.
long peakResidentKiB(const std::vector<std::string> &args) {
    // The child becomes the viewer and the parent samples it until it ends. The result is -1 if
    // the fork fails, or if the viewer is killed or exits with anything but 0.
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        argv.reserve(args.size() + 1);
        for (const std::string &arg : args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        // execv finds the end of the arguments by this null pointer. It does not search PATH, so
        // args[0] has to be a usable path.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the benchmark, which would otherwise print its pending output twice.
        _exit(127);
    }
    if (child < 0) {
        return -1;
    }
    long peak = 0;
    int status = 0;
    const std::string exe = "/proc/" + std::to_string(child) + "/exe";
    // The exe link names the resolved file, so the viewer's path is resolved as well; a relative
    // or symlinked one would never compare equal.
    const std::filesystem::path viewer = std::filesystem::canonical(args[0]);
    // WNOHANG returns 0 while the child runs, and the call that ends the loop also reaps it.
    while (waitpid(child, &status, WNOHANG) == 0) {
        // Only once the exec is done: until then the child is a copy of this process.
        std::error_code error;
        if (std::filesystem::read_symlink(exe, error) == viewer) {
            // Each reading is already the peak so far, so a gap between samples loses only growth
            // in the last moments before exit. The maximum keeps that peak when a final reading
            // gives 0.
            peak = std::max(peak, residentHighWaterKiB(child));
        }
        usleep(2000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

} // namespace

// newCalls returns a running count of operator new calls, of which only the difference across the
// frame blocks is used. The steps run in order: write the models, time their loading, time frames
// of the PLY, then measure whole runs of the viewer.
void measureMeshes(const char *vertexPath, const char *fragmentPath, long (*newCalls)()) {
    char dirTemplate[] = "/tmp/sv-bench-mesh-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        return;
    }
    const std::string dir = dirTemplate;
    const std::string ply = dir + "/sphere.ply";
    const std::string stl = dir + "/sphere.stl";
    {
        // Scoped so that the grid's roughly 18 MB are freed before anything is measured.
        const Grid grid = sphereGrid();
        writePly(ply, grid);
        writeStl(stl, grid);
    }
    std::printf("\nModels of %d triangles (a sphere of %d x %d quads): binary PLY %.1f MB, "
                "binary STL %.1f MB\n",
                2 * columns * rows, columns, rows,
                static_cast<double>(std::filesystem::file_size(ply)) / 1e6,
                static_cast<double>(std::filesystem::file_size(stl)) / 1e6);
    std::printf("Load (5 rounds alternating, medians): the viewer's load and framing against "
                "the library's import without post-processing\n");
    std::printf("  %-6s %12s %12s %8s\n", "format", "viewer", "library", "ratio");
    LoadCost costs[2];
    const std::string paths[2] = {ply, stl};
    for (int i = 0; i < 2; ++i) {
        costs[i] = measureLoad(paths[i]);
        std::printf("  %-6s %9.3f s %9.3f s %8.3f\n", i == 0 ? "PLY" : "STL", costs[i].ours,
                    costs[i].library, costs[i].ratio);
    }

    // The PLY model on screen: the viewer's frame against the bare loop, AB BA ...
    MeshData mesh;
    std::string reason;
    loadMeshFile(ply, mesh, reason);
    centreAndScale(mesh);
    uploadMesh(mesh, false, reason);
    glGenBuffers(1, &bareVertexBuffer);
    glGenBuffers(1, &bareIndexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, bareVertexBuffer);
    const auto positionBytes = static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(float));
    // Room for positions and normals, filled in two halves. The second half copies positionBytes
    // from the normals, so the mesh must have as many normal floats as position floats.
    glBufferData(GL_ARRAY_BUFFER, 2 * positionBytes, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, positionBytes, mesh.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, positionBytes, positionBytes, mesh.normals.data());
    bareNormals = positionBytes;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bareIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    bareIndexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // glBufferData and glBufferSubData have copied the data by now, so the frames are drawn
    // without the model also held here.
    mesh = MeshData();
    // Kept so that the benchmark's own drawer can be put back after the blocks.
    void (*const before)() = frameListeners().drawModel;
    setModelDrawer(drawUploadedMesh);
    // A warm-up of each kind, its time thrown away, so that first-use costs stay out of the pairs.
    viewerBlock(20);
    bareBlock(20);
    const int pairs = 20;
    const int frames = 20;
    // Reserved, so that only the frames' own allocations are counted.
    std::vector<double> viewer;
    std::vector<double> bare;
    std::vector<double> ratios;
    viewer.reserve(pairs);
    bare.reserve(pairs);
    ratios.reserve(pairs);
    const long newBefore = newCalls();
    for (int pair = 0; pair < pairs; ++pair) {
        // Even pairs run the viewer first and odd pairs the bare loop first, so a steady drift in
        // speed does not favour one side.
        double bareTime = pair % 2 == 1 ? bareBlock(frames) : 0.0;
        const double viewerTime = viewerBlock(frames);
        if (pair % 2 == 0) {
            bareTime = bareBlock(frames);
        }
        viewer.push_back(viewerTime);
        bare.push_back(bareTime);
        ratios.push_back(viewerTime / bareTime);
    }
    // The divisor counts the frames of both kinds: 2 * 20 * 20 = 800.
    const double newPerFrame = static_cast<double>(newCalls() - newBefore) / (2 * pairs * frames);
    setModelDrawer(before);
    glDeleteBuffers(1, &bareVertexBuffer);
    glDeleteBuffers(1, &bareIndexBuffer);

    std::printf("Frame with the PLY model (%d pairs of %d-frame blocks, AB BA ..., medians)\n",
                pairs, frames);
    std::printf("  %-40s %9.3f ms/frame\n", "drawFrame, the model from its buffers",
                median(viewer) * 1e3);
    std::printf("  %-40s %9.3f ms/frame\n", "bare loop, the same buffers", median(bare) * 1e3);
    std::printf("  %-40s %9.3f      (goal 0)\n", "operator new calls per frame", newPerFrame);

    // Peak memory of whole runs of the viewer (one frame to a file), model against teapot.
    const std::string png = dir + "/frame.png";
    const std::vector<std::string> plain = {SV_BINARY, "--frame",  "1",         "--output",
                                            png,       vertexPath, fragmentPath};
    std::vector<std::string> withPly = plain;
    // Inserted right after the program's name, so the two shader paths stay last. All three runs
    // write the same frame.png, each replacing the one before.
    withPly.insert(withPly.begin() + 1, {"--mesh", ply});
    std::vector<std::string> withStl = plain;
    withStl.insert(withStl.begin() + 1, {"--mesh", stl});
    const long teapotPeak = peakResidentKiB(plain);
    const long plyPeak = peakResidentKiB(withPly);
    const long stlPeak = peakResidentKiB(withStl);
    std::printf("Peak resident memory of a run writing one frame\n");
    std::printf("  %-40s %9ld KiB\n", "the teapot", teapotPeak);
    // Whole MiB, the remainder dropped: a difference of 300,000 KiB prints as 292.
    std::printf("  %-40s %9ld KiB  (+%ld MiB)\n", "the PLY model", plyPeak,
                (plyPeak - teapotPeak) / 1024);
    std::printf("  %-40s %9ld KiB  (+%ld MiB)\n", "the STL model", stlPeak,
                (stlPeak - teapotPeak) / 1024);
    // With an error code remove_all does not throw when something cannot be deleted, so the
    // closing figures are still printed.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    std::printf("\nmodel load / library import: PLY %.3f, STL %.3f (goal <= 1.3)\n", costs[0].ratio,
                costs[1].ratio);
    std::printf("model frame / bare loop: %.4f (goal <= 1.02)\n", median(ratios));
    std::printf("peak memory, model - teapot: PLY %ld MiB, STL %ld MiB (goal <= 500 MiB)\n",
                (plyPeak - teapotPeak) / 1024, (stlPeak - teapotPeak) / 1024);
}
