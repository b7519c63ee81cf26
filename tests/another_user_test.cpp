// The environment handed to a program run as another user: which files it names are copied
// where that user can read them, and how the entries that name them are rewritten.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "another_user.h"
#include "process.h"

namespace {

// Whether a user of the test's own may open the file; as anyone but root, whether its mode
// lets everyone read it.
bool readableByAnotherUser(const std::string &path) {
    if (geteuid() != 0) {
        struct stat info = {};
        return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IROTH) != 0;
    }
    const pid_t child = fork();
    if (child == 0) {
        const uid_t user = 47013;
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
            _exit(3);
        }
        _exit(open(path.c_str(), O_RDONLY) >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3) << "could not become another user";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string replace(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct Case {
    const char *name;
    // {a} and {b} stand for two files in a folder only root may enter.
    std::string entry;
    // What the entry becomes, {a} and {b} standing for copies of those files; "" for an entry
    // left as it is.
    std::string handed;
};

const Case cases[] = {
    {"TheThreadSanitizersSuppressions",
     "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions={a}",
     "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions={a}"},
    {"LeakSuppressionsBeforeOtherOptions",
     "LSAN_OPTIONS=suppressions={a}:print_suppressions=0:use_tls=0",
     "LSAN_OPTIONS=suppressions={a}:print_suppressions=0:use_tls=0"},
    // The runtimes take commas and spaces between options too, and a quoted value.
    {"AQuotedValueAmongCommas",
     "ASAN_OPTIONS=detect_leaks=1,suppressions=\"{a}\",strict_string_checks=1",
     "ASAN_OPTIONS=detect_leaks=1,suppressions=\"{a}\",strict_string_checks=1"},
    {"AnyKeyThatNamesAFile", "UBSAN_OPTIONS=print_stacktrace=1 suppressions={a} other_file={b}",
     "UBSAN_OPTIONS=print_stacktrace=1 suppressions={a} other_file={b}"},
    {"ASanitizerOfALaterStage", "MSAN_OPTIONS=suppressions={b}", "MSAN_OPTIONS=suppressions={b}"},
    {"TheDisplaysAuthority", "XAUTHORITY={a}", "XAUTHORITY={a}"},
    // A log's name is the start of the files the runtime makes, not a file to copy.
    {"APathOfNoFile", "ASAN_OPTIONS=log_path={a}.log:detect_leaks=1", ""},
    {"OptionsThatNameNoFile", "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1", ""},
};

class AnotherUserTest : public testing::TestWithParam<Case> {};

TEST_P(AnotherUserTest, EveryFileItNamesIsCopiedWhereThatUserCanReadIt) {
    const Case &c = GetParam();
    const TempDir home;
    ASSERT_EQ(chmod(home.path.c_str(), 0700), 0);
    const std::string originals[] = {home.path + "/a.supp", home.path + "/b.supp"};
    std::ofstream(originals[0]) << "race:first\n";
    std::ofstream(originals[1]) << "leak:second\n";
    if (geteuid() == 0) {
        ASSERT_FALSE(readableByAnotherUser(originals[0])) << "the files lie out of reach";
    }
    const TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);

    const std::string entry = replace(replace(c.entry, "{a}", originals[0]), "{b}", originals[1]);
    const std::vector<std::string> handed = environmentForAnotherUser({entry}, dir.path);
    if (c.handed.empty()) {
        EXPECT_TRUE(handed.empty()) << handed.front();
        return;
    }
    ASSERT_EQ(handed.size(), 1u);
    // The entry as expected, each copy's path read off it where the expected one has {a} or
    // {b}; a copy's path ends where the text the expected entry goes on with begins.
    const std::string &got = handed.front();
    size_t at = 0;
    size_t expectedAt = 0;
    while (expectedAt < c.handed.size()) {
        const size_t marker = c.handed.find('{', expectedAt);
        const std::string literal = c.handed.substr(expectedAt, marker - expectedAt);
        ASSERT_EQ(got.compare(at, literal.size(), literal), 0) << got;
        at += literal.size();
        if (marker == std::string::npos) {
            break;
        }
        const std::string &original = originals[c.handed[marker + 1] - 'a'];
        expectedAt = marker + 3;
        const size_t next = expectedAt == c.handed.size()
                                ? got.size()
                                : std::min(got.find(c.handed[expectedAt], at), got.size());
        const std::string copy = got.substr(at, next - at);
        at = next;
        EXPECT_EQ(copy.rfind(dir.path + "/", 0), 0u) << copy;
        EXPECT_EQ(readWholeFile(copy), readWholeFile(original)) << copy;
        EXPECT_TRUE(readableByAnotherUser(copy)) << copy;
    }
    EXPECT_EQ(at, got.size()) << got;
}

INSTANTIATE_TEST_SUITE_P(Environments, AnotherUserTest, testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
