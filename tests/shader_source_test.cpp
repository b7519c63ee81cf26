// The shader source loader on small fixture files made for each case.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "process.h"
#include "viewer/shader_source.h"

namespace {

struct LoaderCase {
    const char *name;
    std::string fileBytes;
    // The whole buffer before its terminating NUL.
    std::string expectedBuffer;
    // What a NUL-terminated reader, the GL compiler, sees of it.
    std::string compilerSees;
};

// Printed by GoogleTest in place of the case's raw bytes.
void PrintTo(const LoaderCase &c, std::ostream *os) {
    *os << c.name;
}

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
    // Every editor's line end is one '\n', whatever the platform's text mode does.
    {"CrlfIsOneLineEnd", "a\r\nb\r\n", "a\nb\n", "a\nb\n"},
    {"LoneCrIsOneLineEnd", "a\rb\r\rc", "a\nb\n\nc\n", "a\nb\n\nc\n"},
    {"MixedLineEnds", "a\r\n\rb\n\r\nc", "a\n\nb\n\nc\n", "a\n\nb\n\nc\n"},
    {"ByteOrderMarkDropped", "\xEF\xBB\xBFvoid main() {}\r\n", "void main() {}\n",
     "void main() {}\n"},
    // Only at the start: elsewhere it is the text's own (an error the compiler names).
    {"ByteOrderMarkLaterKept", "a\n\xEF\xBB\xBF", "a\n\xEF\xBB\xBF\n", "a\n\xEF\xBB\xBF\n"},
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

// Reads the file as the loader does and says whether the result is empty. Permissions do
// not stop root, so as root the read happens in a child that has given up root first.
bool readsAsEmpty(const std::string &path) {
    if (geteuid() != 0) {
        const std::unique_ptr<char[]> text(readTextFile(path.c_str()));
        return text[0] == '\0';
    }
    const pid_t child = fork();
    if (child == 0) {
        // The usual unprivileged ids; what matters is only that they are not root's.
        const gid_t nogroup = 65534;
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0) {
            _exit(3);
        }
        const std::unique_ptr<char[]> text(readTextFile(path.c_str()));
        _exit(text[0] == '\0' ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3) << "could not give up root";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReadTextFileFailures, UnreadableFileYieldsAnEmptyString) {
    const TempDir dir;
    // Only the file's own permissions may stop the read: the directory lets everyone in.
    chmod(dir.path.c_str(), 0755);
    const std::string path = dir.path + "/secret.frag";
    std::ofstream(path) << "void main() {}\n";
    chmod(path.c_str(), 0644);
    ASSERT_FALSE(readsAsEmpty(path)) << "readable, the file is not empty";
    chmod(path.c_str(), 0);
    EXPECT_TRUE(readsAsEmpty(path));
}

} // namespace
