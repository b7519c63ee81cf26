// Model files read into the viewer's arrays, the limits that bound them, and what the viewer
// computes on them: framing, smooth normals, tangents, and the shapes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inputs/mesh_file.h"
#include "inputs/mesh_geometry.h"
#include "inputs/shapes.h"
#include "modes/options.h"
#include "process.h"
#include "test_paths.h"

namespace {

// Loads model files with loadMeshFile and checks the arrays of the MeshData they fill, or the
// reason given when a file is refused. Those arrays are flat: three floats a vertex for positions,
// normals and bitangents, four for tangents, two for texture coordinates, and three indices a
// triangle, which is why the checks step by 3 * v or 4 * v. Good files come from the fixtures;
// damaged ones are written into a scratch folder, often by changing a few bytes of a good one. The
// later tests run centreAndScale, computeTangents and shapeMesh on such arrays, and parseOptions
// on command-line words.
std::string meshFixture(const std::string &name) {
    return fixturePath("mesh/" + name);
}

// Takes i as a vertex number, not an offset: vertex 2 is read from elements 6, 7 and 8. The array
// must be packed in threes, so tangents, which have four floats each, cannot be passed as they
// are.
float length(const std::vector<float> &v, std::size_t i) {
    return std::sqrt(v[3 * i] * v[3 * i] + v[3 * i + 1] * v[3 * i + 1] +
                     v[3 * i + 2] * v[3 * i + 2]);
}

// Both arrays must be packed in threes. For unit vectors the result is the cosine of the angle
// between them, and 0 means perpendicular.
float dotAt(const std::vector<float> &a, const std::vector<float> &b, std::size_t i) {
    return a[3 * i] * b[3 * i] + a[3 * i + 1] * b[3 * i + 1] + a[3 * i + 2] * b[3 * i + 2];
}

// The cube at (10, 20, 30), half side 1, each of its 12 triangles facing out: the normal of
// each triangle's corners is the direction from the centre to the triangle's middle.
TEST(MeshFile, EveryFormatGivesTheSameTwelveOutwardTrianglesWithTheFilesNormals) {
    for (const char *name :
         {"cube.obj", "cube.ply", "cube-le.ply", "cube-be.ply", "cube.stl", "cube-binary.stl",
          "cube-embedded.gltf", "cube-external.gltf", "cube.glb"}) {
        SCOPED_TRACE(name);
        MeshData mesh;
        std::string reason;
        ASSERT_TRUE(loadMeshFile(meshFixture(name), mesh, reason)) << reason;
        // Twelve triangles of three corners. How many vertices those indices share is left open,
        // since the formats may split the corners differently.
        ASSERT_EQ(mesh.indices.size(), 36u);
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        EXPECT_TRUE(mesh.colours.empty());
        for (std::size_t t = 0; t < 12; ++t) {
            float middle[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = mesh.indices[3 * t + k];
                // Checked before the index is used, as a wrong one would read past the end of
                // positions and normals below.
                ASSERT_LT(v, mesh.vertexCount());
                for (int c = 0; c < 3; ++c) {
                    // Adding a third of each corner gives the mean of the three, the triangle's
                    // middle.
                    middle[c] += mesh.positions[3 * v + c] / 3;
                    // 10 * (c + 1) is the centre's coordinate, 10, 20 or 30, and each corner lies
                    // 1 to either side of it: x is 9 or 11, y 19 or 21, z 29 or 31.
                    EXPECT_NEAR(std::fabs(mesh.positions[3 * v + c] - 10.0f * (c + 1)), 1.0f,
                                1e-5f);
                }
            }
            const float centre[3] = {10, 20, 30};
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = mesh.indices[3 * t + k];
                float outward = 0;
                for (int c = 0; c < 3; ++c) {
                    outward += (middle[c] - centre[c]) * mesh.normals[3 * v + c];
                }
                // On the face x = 11 a triangle's middle is off the centre by 1 in x and a third
                // in y and z. Its own normal (1, 0, 0) therefore gives 1, a neighbouring face's
                // normal at most a third, and the opposite one -1, so 0.6 tells them apart.
                EXPECT_GT(outward, 0.6f) << "triangle " << t << " has its face's normal";
            }
        }
    }
}

TEST(MeshFile, WithoutNormalsSmoothOnesAreComputedAcrossTheSharedCorners) {
    MeshData plain;
    MeshData given;
    std::string reason;
    ASSERT_TRUE(loadMeshFile(meshFixture("ball-no-normals.obj"), plain, reason)) << reason;
    ASSERT_TRUE(loadMeshFile(meshFixture("ball.obj"), given, reason)) << reason;
    // The file has no normals, so a full array here shows that the loader has filled them in.
    ASSERT_EQ(plain.normals.size(), plain.positions.size());
    // The ball's own normals point from its centre. Computed ones nearly agree, and exactly
    // on the equator, where the faces around a corner are symmetric about it; a corner given
    // one face's normal would be off by 10 degrees (a cosine of 0.983).
    for (std::size_t v = 0; v < plain.vertexCount(); ++v) {
        // The ball is centred on the origin, so a position divided by its length is the unit
        // direction from the centre, and its dot product with the unit normal is a cosine.
        const float r = length(plain.positions, v);
        float cosine = 0;
        for (int c = 0; c < 3; ++c) {
            cosine += plain.positions[3 * v + c] / r * plain.normals[3 * v + c];
        }
        const bool equator = std::fabs(plain.positions[3 * v + 1]) < 1e-5f;
        EXPECT_GT(cosine, equator ? 0.99999f : 0.99f) << "vertex " << v;
        EXPECT_NEAR(length(plain.normals, v), 1.0f, 1e-4f);
    }
    // Every copy of a corner has the same normal, however the loader split the faces.
    for (std::size_t a = 0; a < plain.vertexCount(); ++a) {
        // Each pair of vertices is compared once. Positions must match exactly, as copies of one
        // corner do, and so must the normals: even a small difference would show as a seam in the
        // shading.
        for (std::size_t b = a + 1; b < plain.vertexCount(); ++b) {
            if (plain.positions[3 * a] == plain.positions[3 * b] &&
                plain.positions[3 * a + 1] == plain.positions[3 * b + 1] &&
                plain.positions[3 * a + 2] == plain.positions[3 * b + 2]) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(plain.normals[3 * a + c], plain.normals[3 * b + c]);
                }
            }
        }
    }
    // The same ball with and without normals in its file ends with equally many vertices, so
    // computing them neither splits nor merges corners.
    EXPECT_EQ(plain.vertexCount(), given.vertexCount());
}

TEST(MeshFile, AFacetNormalLeftZeroIsWorkedOutFromItsTriangle) {
    // The binary cube with every facet normal written as 0, 0, 0, as many writers leave it.
    std::ifstream in(meshFixture("cube-binary.stl"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Binary STL has an 80-byte header and a 4-byte count, then 50 bytes a facet, of which the
    // first 12 are the normal's three floats. The facets therefore start at 84, 134, 184 and so
    // on, and the condition passes over a record cut short.
    for (std::size_t facet = 84; facet + 50 <= bytes.size(); facet += 50) {
        // The length is given outright because a string made from a literal would end at its first
        // zero byte. Twelve bytes replace twelve, so the later facets stay where they were.
        bytes.replace(facet, 12, std::string(12, '\0'));
    }
    const TempDir dir;
    const std::string path = dir.path + "/zero-normals.stl";
    // The unnamed stream is destroyed at the end of this statement, which writes the file out and
    // closes it before it is loaded.
    std::ofstream(path, std::ios::binary) << bytes;
    MeshData zero;
    MeshData given;
    std::string reason;
    ASSERT_TRUE(loadMeshFile(path, zero, reason)) << reason;
    ASSERT_TRUE(loadMeshFile(meshFixture("cube-binary.stl"), given, reason)) << reason;
    ASSERT_EQ(zero.normals.size(), given.normals.size());
    for (std::size_t i = 0; i < zero.normals.size(); ++i) {
        EXPECT_NEAR(zero.normals[i], given.normals[i], 1e-6f) << i;
    }
}

TEST(MeshFile, VertexColoursAndTheirAbsenceAreKept) {
    MeshData mesh;
    std::string reason;
    ASSERT_TRUE(loadMeshFile(meshFixture("colours.ply"), mesh, reason)) << reason;
    ASSERT_EQ(mesh.vertexCount(), 4u);
    // Four vertices with red, green, blue and alpha each; below, the alpha is 255 throughout.
    ASSERT_EQ(mesh.colours.size(), 16u);
    const std::vector<std::uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                                0,   0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(mesh.colours, expected);
    // A face of four corners becomes two triangles, so six indices.
    EXPECT_EQ(mesh.indices.size(), 6u) << "the square, triangulated";
}

// The name matters as much as the content, since its extension chooses the reader. The reason is
// the whole message, compared exactly.
struct FileCase {
    const char *name;
    std::string content;
    std::string reason;
};

TEST(MeshFile, EachFailureSaysWhat) {
    const TempDir dir;
    // The header has no data after it, so this file is also too short for its count; the expected
    // message shows that the limit is checked first.
    const std::string tooManyVertices = "ply\nformat binary_little_endian 1.0\n"
                                        "element vertex 4000000000\nproperty float x\n"
                                        "end_header\n";
    // 100000 vertices are within the limit, so here it is the size of the file, with its single
    // row of numbers, that gives the claim away.
    const std::string claimsTooMuch = "ply\nformat ascii 1.0\nelement vertex 100000\n"
                                      "property float x\nproperty float y\nend_header\n0 0\n";
    // Just the header and the count, with no room for even one triangle. The header is blank, so
    // it does not begin with "solid" as a text STL does.
    std::string binaryStl(84, ' ');
    binaryStl.replace(80, 4,
                      std::string{'\x10', '\0', '\x10', '\0'}); // 1,048,592 triangles in 84 bytes
    std::string hugeStl(84, ' ');
    // The largest count the field can hold. Worked out in 32 bits, 84 + 50 x 4294967295 wraps
    // round to 34, which would seem to fit in 84 bytes, so the size has to be computed in a wider
    // type.
    hugeStl.replace(80, 4, "\xff\xff\xff\xff");
    const FileCase cases[] = {
        {"empty.obj", "", "empty file"},
        {"model.3ds", "anything",
         "unknown model format '.3ds': reads OBJ (.obj), PLY (.ply), "
         "STL (.stl) and glTF 2.0 (.gltf, .glb)"},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", "no triangles in the model"},
        {"huge.ply", tooManyVertices,
         "the file claims 4000000000 vertices, more than the limit of 16777216"},
        {"claims.ply", claimsTooMuch,
         "corrupt PLY file: its header claims 100000 vertices and 0 faces, more than the file "
         "holds"},
        {"claims.stl", binaryStl,
         "corrupt STL file: it claims 1048592 triangles, more than its 84 bytes can hold"},
        // Headers the library reads loosely, some of which crash it: a second format line, a
        // word it does not know, a stray byte in a line.
        {"two-formats.ply",
         "ply\nformat ascii 1.0\nformat binary_big_endian 1.0\nelement vertex 1\n"
         "property float x\nend_header\n0\n",
         "corrupt PLY file: its header holds a line that is not PLY"},
        {"unknown-word.ply",
         "ply\nformat ascii 1.0\nelemnt vertex 1\nproperty float x\nend_header\n0\n",
         "corrupt PLY file: its header holds a line that is not PLY"},
        {"stray-byte.ply",
         "ply\nformat ascii 1.0\nelement ve\x98rtex 1\nproperty float x\nend_header\n0\n",
         "corrupt PLY file: its header holds a line that is not PLY"},
        // The library would read on for ever.
        {"unended.ply",
         "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_hea#er\n0\n",
         "corrupt PLY file: no header (the line 'ply' to the line 'end_header')"},
        {"huge.stl", hugeStl,
         "corrupt STL file: it claims 4294967295 triangles, more than its 84 bytes can hold"},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        // A new mesh and reason for each case, so that no message left by the one before can pass
        // for this one's.
        MeshData mesh;
        std::string reason;
        EXPECT_FALSE(loadMeshFile(path, mesh, reason));
        EXPECT_EQ(reason, c.reason);
    }
    MeshData mesh;
    std::string reason;
    EXPECT_FALSE(loadMeshFile(dir.path + "/missing.obj", mesh, reason));
    EXPECT_EQ(reason, "No such file or directory");
    // The path is the scratch folder itself: it exists, but is not a file to read.
    EXPECT_FALSE(loadMeshFile(dir.path, mesh, reason));
    EXPECT_EQ(reason, "not a regular file");
    // A binary file whose records end before its header's count: the library would read on
    // past the end of its buffer.
    std::ifstream cube(meshFixture("cube-be.ply"), std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(cube)), std::istreambuf_iterator<char>());
    // Both texts are 14 characters long, so only the count changes: the header now promises a
    // seventh face after the six that are there.
    body.replace(body.find("element face 6"), 14, "element face 7");
    const std::string truncated = dir.path + "/truncated.ply";
    std::ofstream(truncated, std::ios::binary) << body;
    EXPECT_FALSE(loadMeshFile(truncated, mesh, reason));
    EXPECT_EQ(reason, "corrupt PLY file: its header claims 24 vertices and 7 faces, more than "
                      "the file holds");
    // A face naming a vertex that is not there, in either kind of file.
    for (const char *name : {"colours.ply", "cube-le.ply"}) {
        SCOPED_TRACE(name);
        std::ifstream in(meshFixture(name), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::string(name) == "colours.ply") {
            // rfind takes the last match, so the face's line is changed and not a like run of
            // digits further up. The leading 4 is the number of corners; the mesh has only
            // vertices 0 to 3.
            text.replace(text.rfind("4 0 1 2 3"), 9, "4 0 1 2 3000000");
        } else {
            // The last face's last index, little-endian.
            text.replace(text.size() - 4, 4, std::string{'\x40', '\x42', '\x0f', '\0'});
        }
        const std::string bad = dir.path + "/bad-index-" + name;
        std::ofstream(bad, std::ios::binary) << text;
        EXPECT_FALSE(loadMeshFile(bad, mesh, reason));
        // rfind with position 0 looks only at the start, so 0 means that the reason begins with
        // these words. The face and vertex numbers are not pinned down.
        EXPECT_EQ(reason.rfind("corrupt PLY file: face ", 0), 0u) << reason;
        EXPECT_NE(reason.find(" names vertex "), std::string::npos) << reason;
    }
    const std::string corrupt = dir.path + "/corrupt.glb";
    // The first four bytes are the mark a binary glTF file begins with, so it is what follows them
    // that is wrong.
    std::ofstream(corrupt, std::ios::binary) << "glTF, then garbage";
    EXPECT_FALSE(loadMeshFile(corrupt, mesh, reason));
    EXPECT_EQ(reason.rfind("corrupt glTF file", 0), 0u) << reason;
    // Turned down by its own reader, a file goes to no other: the PLY reader, which would
    // read on for ever for the end of this header, never sees it.
    // A buffer that names a FIFO is refused, not waited for; so is a device.
    std::ifstream external(meshFixture("cube-external.gltf"));
    std::string json((std::istreambuf_iterator<char>(external)), std::istreambuf_iterator<char>());
    // Opening a FIFO to read normally waits until something opens it to write. Nothing here does,
    // so a loader that tried would hang the test.
    ASSERT_EQ(mkfifo((dir.path + "/fifo").c_str(), 0600), 0);
    for (const char *buffer : {"fifo", "/dev/zero"}) {
        SCOPED_TRACE(buffer);
        std::string named = json;
        // The change is made to a copy of the original text, so "cube.bin" is there to be found on
        // the second turn too. /dev/zero would open at once but never come to an end.
        named.replace(named.find("cube.bin"), 8, buffer);
        const std::string path = dir.path + "/buffer.gltf";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << named;
        EXPECT_FALSE(loadMeshFile(path, mesh, reason));
        EXPECT_NE(reason.find("could not open referenced file"), std::string::npos) << reason;
    }
    const std::string disguised = dir.path + "/disguised.gltf";
    std::ofstream(disguised, std::ios::binary) << "ply\nformat ascii 1.0\nelement vertex 2\n";
    EXPECT_FALSE(loadMeshFile(disguised, mesh, reason));
    EXPECT_EQ(reason.rfind("corrupt glTF file", 0), 0u) << reason;
}

TEST(MeshGeometry, CentredOnTheBoxAndScaledToTheTeapotsRadius) {
    MeshData mesh;
    std::string reason;
    ASSERT_TRUE(loadMeshFile(meshFixture("cube.obj"), mesh, reason)) << reason;
    // The fixture's cube is centred on (10, 20, 30), so the checks below fail unless it is moved
    // to the origin as well as scaled.
    centreAndScale(mesh);
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        EXPECT_NEAR(length(mesh.positions, v), teapotRadius, 1e-5f) << "every corner is farthest";
        for (int c = 0; c < 3; ++c) {
            // A cube's corners are (a, a, a) but for the signs, at a distance of a times the root
            // of 3. With that distance equal to teapotRadius, each coordinate is the radius over
            // the root of 3.
            EXPECT_NEAR(std::fabs(mesh.positions[3 * v + c]), teapotRadius / std::sqrt(3.0f),
                        1e-5f);
        }
    }
}

TEST(MeshGeometry, TangentsFollowTheTextureCoordinatesAndStayPerpendicularToTheNormal) {
    // The tangents' x, y, z of each vertex, apart from their w.
    const auto xyz = [](const std::vector<float> &tangents) {
        std::vector<float> out;
        // Steps over four floats and copies three, so that length and dotAt can read the result by
        // vertex number.
        for (std::size_t i = 0; i < tangents.size(); i += 4) {
            out.insert(out.end(), tangents.begin() + static_cast<std::ptrdiff_t>(i),
                       tangents.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        return out;
    };
    for (const Shape shape : {Shape::plane, Shape::cube, Shape::sphere, Shape::torus}) {
        MeshData mesh = shapeMesh(shape);
        computeTangents(mesh);
        ASSERT_EQ(mesh.tangents.size(), 4 * mesh.vertexCount());
        const std::vector<float> tangents = xyz(mesh.tangents);
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            EXPECT_NEAR(length(tangents, v), 1.0f, 1e-4f);
            EXPECT_NEAR(dotAt(tangents, mesh.normals, v), 0.0f, 1e-4f);
            // Tangent and bitangent are each held to the normal, but not to each other: texture
            // coordinates that are skewed need not give a right angle between them.
            EXPECT_NEAR(dotAt(mesh.bitangents, mesh.normals, v), 0.0f, 1e-4f);
            // No shape is mirrored; at the sphere's poles, where the texture coordinates meet
            // in a point, there is no one frame.
            const bool pole =
                shape == Shape::sphere &&
                std::fabs(std::fabs(mesh.positions[3 * v + 1]) - teapotRadius) < 1e-4f;
            if (!pole) {
                // w is +1 where the texture coordinates keep their handedness on the surface and
                // -1 where they are mirrored, as the flipped plane shows at the end of this test.
                EXPECT_EQ(mesh.tangents[4 * v + 3], 1.0f) << v;
            }
        }
    }
    // The plane: s grows along +x and t along +y.
    MeshData plane = shapeMesh(Shape::plane);
    computeTangents(plane);
    for (std::size_t v = 0; v < plane.vertexCount(); ++v) {
        EXPECT_NEAR(plane.tangents[4 * v], 1.0f, 1e-6f);
        EXPECT_NEAR(plane.bitangents[3 * v + 1], 1.0f, 1e-6f);
    }
    // Mirrored texture coordinates turn the bitangent round, not the tangent, and w says so.
    for (std::size_t v = 0; v < plane.vertexCount(); ++v) {
        // t becomes 1 - t, so it now grows along -y while s still grows along +x. Flipping one of
        // the two is what mirrors the mapping; flipping both would only turn it.
        plane.texcoords[2 * v + 1] = 1.0f - plane.texcoords[2 * v + 1];
    }
    // The mesh still holds the first call's tangents, so this call has to replace them, not add to
    // them.
    computeTangents(plane);
    for (std::size_t v = 0; v < plane.vertexCount(); ++v) {
        EXPECT_NEAR(plane.tangents[4 * v], 1.0f, 1e-6f);
        EXPECT_EQ(plane.tangents[4 * v + 3], -1.0f);
        EXPECT_NEAR(plane.bitangents[3 * v + 1], -1.0f, 1e-6f);
    }
}

TEST(Shapes, TheSolidsHaveTheTeapotsRadiusAndTheQuadSpansTheDrawing) {
    struct Case {
        Shape shape;
        float farthest;
    };
    // The quad's corners are 1 from the middle in both x and y, so the farthest is at the root of
    // 1 + 1. It fills the drawing and is not fitted to the teapot's radius.
    for (const Case c : {Case{Shape::sphere, teapotRadius}, Case{Shape::cube, teapotRadius},
                         Case{Shape::torus, teapotRadius}, Case{Shape::plane, teapotRadius},
                         Case{Shape::quad, std::sqrt(2.0f)}}) {
        const MeshData mesh = shapeMesh(c.shape);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.texcoords.size(), 2 * mesh.vertexCount());
        float farthest = 0;
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            // Only the farthest vertex is held to the radius, since the torus and the flat shapes
            // have vertices nearer the middle.
            farthest = std::max(farthest, length(mesh.positions, v));
            EXPECT_NEAR(length(mesh.normals, v), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(farthest, c.farthest, 1e-4f);
    }
    // Starts as a shape not asked for below, so that finding the quad afterwards shows that
    // shapeNamed has set it.
    Shape shape = Shape::teapot;
    EXPECT_TRUE(shapeNamed("quad", shape));
    EXPECT_EQ(shape, Shape::quad);
    EXPECT_FALSE(shapeNamed("Quad", shape));
    // A name counts only as a whole and in lower case: "cube.obj" begins with a shape's name but
    // is not one.
    EXPECT_FALSE(shapeNamed("cube.obj", shape));
}

// The words are taken by value because argv needs characters that may be written to; the copies
// live until parseOptions has returned. The first entry stands for the program's name, as in main.
bool parse(std::vector<std::string> words, Options &options, std::string &problem) {
    std::vector<char *> argv = {const_cast<char *>("shader-viewer")};
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, problem);
}

TEST(MeshOptions, ModelsShapesAndAttributesAreTakenInOrder) {
    Options options;
    std::string problem;
    ASSERT_TRUE(
        parse({"--mesh", "bunny.ply", "--attribute", "position=@position",
               "--attribute=uv=@texcoord", "--attribute", "Tangent=@tangent", "a.vert", "a.frag"},
              options, problem))
        << problem;
    // The value is kept as typed. No such file has to exist, since parsing does not open it.
    EXPECT_EQ(options.mesh, "bunny.ply");
    ASSERT_EQ(options.attributes.size(), 3u);
    EXPECT_EQ(options.attributes[1].name, "uv");
    EXPECT_EQ(options.attributes[1].source, VertexSource::texcoord);
    EXPECT_EQ(options.attributes[0].location, 0u) << "position aliases gl_Vertex";
    EXPECT_EQ(options.attributes[2].source, VertexSource::tangent);
    EXPECT_EQ(options.positionals.size(), 2u);
}

TEST(MeshOptions, MalformedOnesAreUsageErrors) {
    const struct {
        std::vector<std::string> words;
        std::string problem;
    } cases[] = {
        {{"--mesh"}, "--mesh needs a value"},
        {{"--mesh="}, "bad value for --mesh: '' (a model file or a shape)"},
        {{"--mesh", "a.obj", "--mesh", "b.obj"}, "--mesh is given twice"},
        {{"--attribute", "position"},
         "bad value for --attribute: 'position' (NAME=SOURCE, such as position=@position)"},
        {{"--attribute", "=@normal"},
         "bad value for --attribute: '=@normal' (the name must be a GLSL identifier)"},
        {{"--attribute", "2d=@normal"},
         "bad value for --attribute: '2d=@normal' (the name must be a GLSL identifier)"},
        {{"--attribute", "gl_Normal=@normal"},
         "bad value for --attribute: 'gl_Normal=@normal' (names beginning with gl_ are GLSL's "
         "own)"},
        {{"--attribute", "n=@normals"},
         "bad value for --attribute: 'n=@normals' (SOURCE is one of @position, @normal, "
         "@texcoord, @colour, @tangent, @bitangent)"},
        {{"--attribute", "n=normal"},
         "bad value for --attribute: 'n=normal' (SOURCE is one of @position, @normal, "
         "@texcoord, @colour, @tangent, @bitangent)"},
        {{"--attribute", "n=@normal", "--attribute", "n=@position"},
         "--attribute n is given twice"},
        {{"--attribute", "n=@normal", "--attribute", "m=@normal"},
         "--attribute: @normal is given to both n and m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.problem);
        Options options;
        std::string problem;
        // The case's words go after the two shader files. Placed before them, a bare --mesh would
        // take "a.vert" as its value and not be reported as lacking one.
        std::vector<std::string> words = {"a.vert", "a.frag"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        EXPECT_FALSE(parse(words, options, problem));
        EXPECT_EQ(problem, c.problem);
    }
}

} // namespace
