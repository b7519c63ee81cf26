// The shader source loader on small fixture files made for each case.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "process.h"
#include "shader_source.h"

namespace {

struct LoaderCase {
    const char *name;
    std::string fileBytes;
    // The whole buffer before its terminating NUL.
    std::string expectedBuffer;
    // What a NUL-terminated reader, the GL compiler, sees of it.
    std::string compilerSees;
};

class ReadTextFileTest : public testing::TestWithParam<LoaderCase> {
  protected:
    std::string write(const std::string &bytes) {
        std::string path = dir.path + "/shader.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const TempDir dir;
};

TEST_P(ReadTextFileTest, YieldsTheTextLineForLine) {
    const LoaderCase &c = GetParam();
    const std::unique_ptr<char[]> text(readTextFile(write(c.fileBytes).c_str()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text.get(), c.expectedBuffer.size() + 1),
              c.expectedBuffer + std::string(1, '\0'));
    EXPECT_EQ(std::string(text.get()), c.compilerSees);
}

const LoaderCase loaderCases[] = {
    {"Empty", "", "", ""},
    {"LastLineWithoutLineEnd", "a\nb", "a\nb\n", "a\nb\n"},
    {"FinalLineEndAddsNoEmptyLine", "a\nb\n", "a\nb\n", "a\nb\n"},
    {"ThreeEmptyLines", "\n\n\n", "\n\n\n", "\n\n\n"},
    {"NulInsideHidesTheRestFromTheCompiler", std::string("ab\0cd\nef", 8),
     std::string("ab\0cd\nef\n", 9), "ab"},
    // Text mode on this platform translates nothing: CR stays in front of each '\n'.
    {"CrlfKeptAsItIs", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadTextFileTest, testing::ValuesIn(loaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadTextFileFailures, UnopenablePathsYieldAnEmptyString) {
    const TempDir dir;
    for (const std::string &path : {dir.path + "/missing.vert", dir.path, std::string("")}) {
        SCOPED_TRACE(path);
        const std::unique_ptr<char[]> text(readTextFile(path.c_str()));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text[0], '\0');
    }
}

TEST(ReadTextFileFailures, UnreadableFileYieldsAnEmptyString) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root: permissions do not stop root from reading the file";
    }
    const TempDir dir;
    const std::string path = dir.path + "/secret.frag";
    std::ofstream(path) << "void main() {}\n";
    chmod(path.c_str(), 0);
    const std::unique_ptr<char[]> text(readTextFile(path.c_str()));
    EXPECT_EQ(text[0], '\0');
}

} // namespace
