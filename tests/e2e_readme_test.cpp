// The commands of the README, the pages of docs/ and the manual page as a reader runs them:
// every line of their shell blocks that starts the viewer, run from the project root as
// written, read from the pages when the suite runs (a new command is tested as it is
// written). A window is closed with ESC; frames are written into a folder of the test's own;
// what a command pipes its output to is another program's and is not run. Each must end with
// status 0, print no log and no message but the status lines of a build that went well.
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

// The two ways the pages start the viewer: the build's, and the installed one's (the build's
// binary stands for it).
const std::vector<std::string> viewerWords = {"build/shader-viewer ", "shader-viewer "};

// The variables the pages' commands read, as the job runner they are written for sets them.
const std::string jobVariables = "export SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_COUNT=32; ";

struct DocumentedCommand {
    // As the page writes it, continuation lines joined.
    std::string text;
    // The words after the program's, as the shell splits them.
    std::vector<std::string> args;
    // The page, from the project root.
    std::string page;
    // Where it runs: the project root, or the folder of the page's last `cd` below it.
    std::string folder;
    std::string name;
};

void PrintTo(const DocumentedCommand &command, std::ostream *out) {
    *out << command.page << ": " << command.text;
}

// The viewer's part of a command line: what comes before a pipe or a redirection of its
// output (what reads the pipe is another program, not run here).
std::string viewerPart(const std::string &line) {
    static const std::regex end(R"(\s(\||[0-9]?>))");
    std::smatch match;
    return std::regex_search(line, match, end) ? line.substr(0, match.position(0)) : line;
}

// The words of a command line, split by the shell in the project root, as the reader's shell
// would split them there (quotes, globs, the job runner's variables).
std::vector<std::string> shellWords(const std::string &folder, const std::string &line,
                                    std::string &problem) {
    // Only a simple command can be run as the viewer alone.
    if (line.find_first_of("|;&<>`") != std::string::npos || line.find("$(") != std::string::npos) {
        problem = "not a simple command (a pipe, a redirection, a substitution)";
        return {};
    }
    int status = -1;
    const std::string output =
        commandOutput("cd '" + folder + "' && " + jobVariables + "printf '%s\\0' " + line, &status);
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

// A name for ctest: the page, the options, then the last shader's name
// ("live_editing_watch_toon").
std::string nameFor(const std::string &page, const std::vector<std::string> &args) {
    const std::string pageFile = page.substr(page.find_last_of('/') + 1);
    std::string name =
        (page.find(".1.in") != std::string::npos ? "manual"
                                                 : pageFile.substr(0, pageFile.find('.'))) +
        "_";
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

// The lines of a page that a reader types into a shell: a Markdown page's ```sh blocks, the
// manual page's examples (.EX to .EE, its escapes undone and its installed examples' folder
// read as the project's own, so that its `cd` there leads to examples/).
std::vector<std::string> shellLines(const std::string &page) {
    const bool manual = page.find(".1.in") != std::string::npos;
    std::istringstream text(readWholeFile(root + "/" + page));
    std::vector<std::string> lines;
    bool inShell = false;
    for (std::string line; std::getline(text, line);) {
        if (manual ? (line == ".EX" || line == ".EE") : line.rfind("```", 0) == 0) {
            inShell = !inShell && (manual || line == "```sh");
            continue;
        }
        if (!inShell) {
            continue;
        }
        if (manual) {
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            line = std::regex_replace(line, std::regex(R"(\\e)"), "\\");
            line = std::regex_replace(line, std::regex("@SV_EXAMPLES_DIR@"), "examples");
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<DocumentedCommand> commandsOf(const std::string &page) {
    std::vector<DocumentedCommand> commands;
    const std::vector<std::string> lines = shellLines(page);
    // Names are the page's and its options': two commands of a page alike are told apart.
    std::set<std::string> names;
    std::string folder = root;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("cd ", 0) == 0) {
            folder = root + "/" + lines[i].substr(3);
            continue;
        }
        const auto word = std::find_if(
            viewerWords.begin(), viewerWords.end(),
            [&lines, i](const std::string &viewer) { return lines[i].rfind(viewer, 0) == 0; });
        if (word == viewerWords.end()) {
            continue;
        }
        DocumentedCommand command;
        command.page = page;
        command.folder = folder;
        command.text = lines[i];
        // The shell takes a backslash and the line end as nothing, as the reader's does.
        while (command.text.back() == '\\' && i + 1 < lines.size()) {
            command.text += "\n" + lines[++i];
        }
        std::string problem;
        command.args = shellWords(folder, viewerPart(command.text).substr(word->size()), problem);
        command.name = problem.empty() ? nameFor(page, command.args) : "unsplittable";
        if (!problem.empty()) {
            command.args = {"(" + problem + ")"};
        }
        std::string unique = command.name;
        for (int n = 2; !names.insert(unique).second; ++n) {
            unique = command.name + "_" + std::to_string(n);
        }
        command.name = unique;
        commands.push_back(command);
    }
    return commands;
}

// The pages a user reads: the README, docs/*.md and the manual page's source.
std::vector<std::string> documentedPages() {
    std::vector<std::string> pages = {"README.md"};
    for (const std::string &file : filesIn(root + "/docs")) {
        if (file.size() > 3 && file.substr(file.size() - 3) == ".md") {
            pages.push_back("docs/" + file);
        }
    }
    std::sort(pages.begin() + 1, pages.end());
    pages.push_back("docs/shader-viewer.1.in");
    return pages;
}

std::vector<DocumentedCommand> documentedCommands() {
    std::vector<DocumentedCommand> commands;
    for (const std::string &page : documentedPages()) {
        const std::vector<DocumentedCommand> ofPage = commandsOf(page);
        commands.insert(commands.end(), ofPage.begin(), ofPage.end());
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
// went well (--watch reports its start-up build so), and the line saying that @keyboard takes
// the keys.
std::string errorLines(const std::string &standardError) {
    static const std::regex fine(R"(shader-viewer: (.*: ok \((build|load) [0-9.]+ ms\)|)"
                                 R"(@keyboard: while the program reads it, every key .*))");
    std::istringstream lines(standardError);
    std::string errors;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_match(line, fine)) {
            errors += line + "\n";
        }
    }
    return errors;
}

class DocumentedCommands : public testing::TestWithParam<DocumentedCommand> {};

TEST_P(DocumentedCommands, RunFromTheProjectRootAsWritten) {
    const DocumentedCommand &command = GetParam();
    ASSERT_NE(command.name, "unsplittable") << command.text << "\n" << command.args[0];
    std::vector<std::string> args = command.args;
    // --output - streams the frames to standard output, for the program the page pipes it to.
    const bool streams = valueOf(args, "--output") == "-";
    // The frames go into a folder of the test's own, under the names the page gives them.
    const TempDir output;
    const auto inOutputFolder = [&output](const std::string &file) {
        return output.path + "/" + file.substr(file.find_last_of('/') + 1);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--output" && i + 1 < args.size() && !streams) {
            args[i + 1] = inOutputFolder(args[i + 1]);
        } else if (args[i].rfind("--output=", 0) == 0) {
            args[i] = "--output=" + inOutputFolder(args[i].substr(9));
        }
    }
    const char *folder = command.folder.c_str();
    const auto inRoot = [folder] {
        if (chdir(folder) != 0) {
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
    if (streams) {
        EXPECT_EQ(viewer.rawStandardOutput().rfind("YUV4MPEG2 ", 0), 0u) << "a Y4M stream";
    } else {
        EXPECT_EQ(viewer.standardOutput(), "") << "a log: the pair does not build cleanly";
    }
    if (frames > 0 && !streams) {
        const std::vector<std::string> files = filesIn(output.path);
        EXPECT_EQ(static_cast<long>(files.size()), frames) << testing::PrintToString(files);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DocumentedCommands, testing::ValuesIn(documentedCommands()),
                         [](const testing::TestParamInfo<DocumentedCommand> &info) {
                             return info.param.name;
                         });

// The table above is only as good as the reading that fills it: the README's tour has
// windows and frames, every user's page and the manual page show commands, and the manual
// page's are read with its escapes undone and its examples in the project's folder.
TEST(DocumentedCommandTable, HoldsEveryPagesCommands) {
    const std::vector<DocumentedCommand> readme = commandsOf("README.md");
    EXPECT_GE(readme.size(), 7u);
    int onScreen = 0;
    int toFiles = 0;
    for (const DocumentedCommand &command : readme) {
        (filesWritten(command.args) > 0 ? toFiles : onScreen) += 1;
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_GT(toFiles, 0);
    for (const char *page :
         {"docs/command-line.md", "docs/live-editing.md", "docs/uniforms.md", "docs/images.md",
          "docs/models.md", "docs/fragment-only.md", "docs/frames.md", "docs/panel.md"}) {
        EXPECT_FALSE(commandsOf(page).empty()) << page;
    }
    const std::vector<DocumentedCommand> manual = commandsOf("docs/shader-viewer.1.in");
    ASSERT_FALSE(manual.empty());
    for (const DocumentedCommand &command : manual) {
        EXPECT_EQ(command.text.find("@SV_"), std::string::npos) << command.text;
        EXPECT_EQ(command.text.find("\\-"), std::string::npos) << command.text;
    }
    EXPECT_TRUE(std::all_of(manual.begin(), manual.end(), [](const DocumentedCommand &command) {
        return command.folder == root + "/examples";
    }));
    EXPECT_TRUE(std::any_of(manual.begin(), manual.end(), [](const DocumentedCommand &command) {
        return std::find(command.args.begin(), command.args.end(), "phong.vert") !=
               command.args.end();
    }));
}

} // namespace
