// The README's commands as a reader runs them: every line of its ```sh blocks that starts
// the viewer, run from the project root as written, as a table. A window is closed with ESC;
// frames are written into a folder of the test's own. Each must end with status 0, print no
// log and no message but the status lines of a build that went well.
// GCC 12 warns of an uninitialised std::function inside <regex>'s own automaton when the
// sanitizers instrument it: a false alarm of the library's header, not of this code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

const std::string root = SV_SOURCE_DIR;
const std::string viewerWord = "build/shader-viewer";

struct ReadmeCommand {
    // As the README writes it, continuation lines joined.
    std::string text;
    // The words after the program's, as the shell splits them.
    std::vector<std::string> args;
    std::string name;
};

void PrintTo(const ReadmeCommand &command, std::ostream *out) {
    *out << command.text;
}

// The words of a command line, split by the shell in the project root, as the reader's shell
// would split them there (quotes, globs).
std::vector<std::string> shellWords(const std::string &line, std::string &problem) {
    // Only a simple command can be run as the viewer alone.
    if (line.find_first_of("|;&<>`$") != std::string::npos) {
        problem = "not a simple command (a pipe, a redirection, a variable)";
        return {};
    }
    int status = -1;
    const std::string output =
        commandOutput("cd '" + root + "' && printf '%s\\0' " + line, &status);
    if (status != 0) {
        problem = "the shell cannot split it";
        return {};
    }
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
        words.push_back(output.substr(start, end - start));
    }
    return words;
}

// A name for ctest: the options, then the fragment shader's name ("watch_toon").
std::string nameFor(const std::vector<std::string> &args) {
    std::string name;
    for (const std::string &word : args) {
        if (word.rfind("--", 0) == 0) {
            name += word.substr(2, word.find('=') - 2) + "_";
        }
    }
    const std::string last = args.empty() ? "none" : args.back();
    const std::string file = last.substr(last.find_last_of('/') + 1);
    name += file.substr(0, file.find('.'));
    for (char &c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return name;
}

std::vector<ReadmeCommand> readmeCommands() {
    std::vector<ReadmeCommand> commands;
    std::istringstream readme(readWholeFile(root + "/README.md"));
    std::set<std::string> names;
    bool inShell = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("```", 0) == 0) {
            inShell = !inShell && line == "```sh";
            continue;
        }
        if (!inShell || line.rfind(viewerWord + " ", 0) != 0) {
            continue;
        }
        ReadmeCommand command;
        command.text = line;
        // The shell takes a backslash and the line end as nothing, as the reader's does.
        while (command.text.back() == '\\' && std::getline(readme, line)) {
            command.text += "\n" + line;
        }
        std::string problem;
        command.args = shellWords(command.text.substr(viewerWord.size()), problem);
        command.name = problem.empty() ? nameFor(command.args) : "unsplittable";
        if (!problem.empty()) {
            command.args = {"(" + problem + ")"};
        }
        std::string unique = command.name;
        for (int i = 2; !names.insert(unique).second; ++i) {
            unique = command.name + "_" + std::to_string(i);
        }
        command.name = unique;
        commands.push_back(command);
    }
    return commands;
}

bool has(const std::vector<std::string> &args, const std::string &option) {
    return std::any_of(args.begin(), args.end(), [&option](const std::string &word) {
        return word == option || word.rfind(option + "=", 0) == 0;
    });
}

// How many files the command's --frame or --frames writes.
// The value after option, or "" when args have none.
std::string valueOf(const std::vector<std::string> &args, const std::string &option) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            return args[i + 1];
        }
    }
    return {};
}

bool writesVideo(const std::vector<std::string> &args) {
    static const std::regex video(R"(.*\.(mp4|webm|mkv|mov|gif))", std::regex::icase);
    return std::regex_match(valueOf(args, "--output"), video);
}

// How many files a command writes: one for --frame and for a video; for --frames A:B[:STEP]
// one a frame, of those at the positions --shard I/N leaves to it.
long filesWritten(const std::vector<std::string> &args) {
    if (!valueOf(args, "--frame").empty()) {
        return 1;
    }
    const std::string range = valueOf(args, "--frames");
    if (range.empty()) {
        return 0;
    }
    if (writesVideo(args)) {
        return 1;
    }
    const size_t colon = range.find(':');
    const size_t second = range.find(':', colon + 1);
    const long first = std::stol(range.substr(0, colon));
    const long last = std::stol(range.substr(colon + 1, second - colon - 1));
    const long step = second == std::string::npos ? 1 : std::stol(range.substr(second + 1));
    const long positions = (last - first) / step + 1;
    const std::string shard = valueOf(args, "--shard");
    if (shard.empty()) {
        return positions;
    }
    const long index = std::stol(shard.substr(0, shard.find('/')));
    const long count = std::stol(shard.substr(shard.find('/') + 1));
    return positions / count + (index < positions % count ? 1 : 0);
}

// The lines of standard error that are no error: the status line of a build or a load that
// went well (--watch reports its start-up build so).
std::string errorLines(const std::string &standardError) {
    static const std::regex fine(R"(shader-viewer: .*: ok \((build|load) [0-9.]+ ms\))");
    std::istringstream lines(standardError);
    std::string errors;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_match(line, fine)) {
            errors += line + "\n";
        }
    }
    return errors;
}

class ReadmeCommands : public testing::TestWithParam<ReadmeCommand> {};

TEST_P(ReadmeCommands, RunFromTheProjectRootAsWritten) {
    const ReadmeCommand &command = GetParam();
    ASSERT_NE(command.name, "unsplittable") << command.text << "\n" << command.args[0];
    std::vector<std::string> args = command.args;
    // The frames go into a folder of the test's own, under the names the README gives them.
    const TempDir output;
    const auto inOutputFolder = [&output](const std::string &file) {
        return output.path + "/" + file.substr(file.find_last_of('/') + 1);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--output" && i + 1 < args.size()) {
            args[i + 1] = inOutputFolder(args[i + 1]);
        } else if (args[i].rfind("--output=", 0) == 0) {
            args[i] = "--output=" + inOutputFolder(args[i].substr(9));
        }
    }
    const char *projectRoot = root.c_str();
    const auto inRoot = [projectRoot] {
        if (chdir(projectRoot) != 0) {
            _exit(127);
        }
    };
    if (testingWindowsBuild() && writesVideo(args)) {
        GTEST_SKIP() << "a video needs ffmpeg.exe on PATH, which the Windows suite has not";
    }
    Viewer viewer(args, {}, viewerArgv0(), SV_BINARY, inRoot);
    const long frames = filesWritten(args);
    if (frames == 0 && !has(args, "--check")) {
        ASSERT_TRUE(viewer.waitForWindow()) << viewer.standardError();
        EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
            return countLit(image) > 5000;
        })) << "the window shows a picture";
        viewer.type("Escape");
    }
    // 360 frames to files take a second here, and longer under the sanitizers and wine.
    EXPECT_EQ(viewer.waitForExitCode(120000), 0) << viewer.standardError();
    EXPECT_EQ(errorLines(viewer.standardError()), "");
    EXPECT_EQ(viewer.standardOutput(), "") << "a log: the pair does not build cleanly";
    if (frames > 0) {
        const std::vector<std::string> files = filesIn(output.path);
        EXPECT_EQ(static_cast<long>(files.size()), frames) << testing::PrintToString(files);
    }
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeCommands, testing::ValuesIn(readmeCommands()),
                         [](const testing::TestParamInfo<ReadmeCommand> &info) {
                             return info.param.name;
                         });

// The table above is only as good as the parsing that fills it.
TEST(ReadmeCommandTable, HoldsTheTourWindowsAndFrames) {
    const std::vector<ReadmeCommand> commands = readmeCommands();
    EXPECT_GE(commands.size(), 7u);
    int onScreen = 0;
    int toFiles = 0;
    for (const ReadmeCommand &command : commands) {
        (filesWritten(command.args) > 0 ? toFiles : onScreen) += 1;
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_GT(toFiles, 0);
}

} // namespace
