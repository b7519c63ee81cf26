// The README's Install section as a user runs it: its `make install PREFIX=...` and
// `make uninstall` lines, run from the project root as written, with HOME and the build folder
// in a scratch folder of the test's own: the files where the section says, the manual page
// naming the installed examples, the installed viewer drawing them, and nothing of the
// viewer's left after the uninstall.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

const std::string root = SV_SOURCE_DIR;

bool isFile(const std::string &path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool exists(const std::string &path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The lines of the first shell block after the README's "## Install" heading.
std::vector<std::string> installCommands() {
    std::istringstream readme(readWholeFile(root + "/README.md"));
    std::vector<std::string> commands;
    bool inSection = false;
    bool inShell = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Install";
        } else if (inSection && line.rfind("```", 0) == 0) {
            if (inShell) {
                break;
            }
            inShell = line == "```sh";
        } else if (inShell) {
            commands.push_back(line);
        }
    }
    return commands;
}

std::string commandStarting(const std::vector<std::string> &commands, const std::string &start) {
    for (const std::string &command : commands) {
        if (command.rfind(start, 0) == 0) {
            return command;
        }
    }
    return {};
}

TEST(Install, TheReadmesCommandsInstallWhereItSaysAndUninstallRemovesIt) {
    const std::vector<std::string> commands = installCommands();
    // A prefix of the user's own: the system's /usr/local would need root.
    const std::string install = commandStarting(commands, "make install PREFIX=$HOME/");
    const std::string uninstall = commandStarting(commands, "make uninstall");
    ASSERT_FALSE(install.empty()) << "no `make install PREFIX=$HOME/...` in the README's Install";
    ASSERT_FALSE(uninstall.empty()) << "no `make uninstall` in the README's Install";
    const TempDir home;
    const std::string inRoot = "cd '" + root + "' && export HOME='" + home.path + "' BUILD_DIR='" +
                               home.path + "/build' JOBS=2 && ";
    const std::string prefix = home.path + "/.local";
    // The words as the shell gives them to make, before anything is installed: the prefix
    // must be the scratch one, never the user's own.
    int status = -1;
    const std::string words = commandOutput(inRoot + "printf '%s\\n' " + install, &status);
    ASSERT_NE(words.find("PREFIX=" + prefix + "\n"), std::string::npos) << words;
    std::string output = commandOutput(inRoot + install + " 2>&1", &status);
    ASSERT_EQ(status, 0) << install << "\n" << output;

    const std::string examples = prefix + "/share/shader-viewer/examples";
    const std::string doc = prefix + "/share/doc/shader-viewer";
    EXPECT_EQ(access((prefix + "/bin/shader-viewer").c_str(), X_OK), 0);
    for (const char *name : {"phong.vert", "phong.frag", "brick.png", "sky/px.png"}) {
        EXPECT_EQ(readWholeFile(examples + "/" + name), readWholeFile(root + "/examples/" + name))
            << name;
    }
    for (const char *name :
         {"README.md.gz", "changelog.gz", "copyright", "docs/command-line.md", "docs/phong.png"}) {
        EXPECT_TRUE(isFile(doc + "/" + name)) << name;
    }
    const std::string page = prefix + "/share/man/man1/shader-viewer.1.gz";
    ASSERT_TRUE(isFile(page));
    const std::string text =
        commandOutput("LC_ALL=C.UTF-8 MANWIDTH=200 man -l '" + page + "' 2>&1", &status);
    EXPECT_NE(text.find("cd " + examples + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(doc), std::string::npos);

    // The installed viewer draws the installed examples, to a file: no display needed.
    const std::string picture = home.path + "/phong.png";
    output = commandOutput("'" + prefix + "/bin/shader-viewer' --frame 10 --output '" + picture +
                               "' '" + examples + "/phong.vert' '" + examples + "/phong.frag' 2>&1",
                           &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(isFile(picture));

    output = commandOutput(inRoot + uninstall + " 2>&1", &status);
    ASSERT_EQ(status, 0) << uninstall << "\n" << output;
    // Every file the install listed is gone, and the viewer's own folders with them.
    std::istringstream manifest(readWholeFile(home.path + "/build/install_manifest.txt"));
    int listed = 0;
    for (std::string file; std::getline(manifest, file); ++listed) {
        EXPECT_FALSE(exists(file)) << file;
    }
    EXPECT_GT(listed, 10);
    EXPECT_FALSE(exists(prefix + "/share/shader-viewer"));
    EXPECT_FALSE(exists(doc));
    EXPECT_EQ(commandOutput("find '" + prefix + "' -type f", &status), "");
}

} // namespace
