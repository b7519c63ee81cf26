// The layering check lint runs (scripts/check-layers.sh): an include that goes up a layer is
// named by file and line and fails the check; the real sources pass it.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

const std::string check = std::string(SV_SOURCE_DIR) + "/scripts/check-layers.sh";

std::string checkOutput(const std::string &tree, int &status) {
    return commandOutput("'" + check + "' '" + tree + "' 2>&1", &status);
}

// The fixture's tree includes from its own folder, from below, by a relative path and in a
// comment: only the one include from the layer above is reported.
TEST(Layering, AnIncludeFromALayerAboveIsNamedByFileAndLine) {
    const std::string tree = std::string(SV_FIXTURES) + "/layers";
    int status = 0;
    const std::string out = checkOutput(tree, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, tree + "/viewer/frame.cpp:6: includes \"inputs/textures.h\": viewer/ may not "
                          "include from inputs/, a layer above it\n");
}

TEST(Layering, TheSourcesKeepTheirLayers) {
    int status = -1;
    const std::string out = checkOutput(std::string(SV_SOURCE_DIR) + "/src", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
}

} // namespace
