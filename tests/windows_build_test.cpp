// The Windows zip as a user gets it: a self-contained .exe, the examples, the README with the
// pages of docs/, and the licence. Run by the Windows suite (scripts/windows-test.sh), which
// names the zip and the .exe unpacked from it; skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "e2e_viewer.h"

namespace {

std::string fromEnvironment(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string lowerCase(std::string text) {
    for (char &c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The DLLs named in the import table that `objdump -p` prints.
std::set<std::string> importedDlls(const std::string &exe) {
    int status = -1;
    const std::string dump = commandOutput("x86_64-w64-mingw32-objdump -p '" + exe + "'", &status);
    EXPECT_EQ(status, 0) << dump;
    std::set<std::string> dlls;
    std::istringstream lines(dump);
    std::string line;
    const std::string label = "DLL Name: ";
    while (std::getline(lines, line)) {
        const std::string::size_type at = line.find(label);
        if (at != std::string::npos) {
            dlls.insert(lowerCase(line.substr(at + label.size())));
        }
    }
    return dlls;
}

class WindowsBuild : public testing::Test {
  protected:
    void SetUp() override {
        if (!testingWindowsBuild()) {
            GTEST_SKIP() << "no Windows build given (make test-windows runs these)";
        }
    }
    const std::string exe = fromEnvironment("SV_WINDOWS_EXE");
    const std::string zip = fromEnvironment("SV_WINDOWS_ZIP");
};

TEST_F(WindowsBuild, ExeImportsOnlyWindowsOwnDlls) {
    // Every other DLL (the C++ runtime, winpthread, freeglut, GLEW, libpng, zlib) would have
    // to be shipped next to the .exe.
    const std::set<std::string> windowsOwn = {
        "kernel32.dll", "user32.dll", "gdi32.dll",   "advapi32.dll", "msvcrt.dll", "opengl32.dll",
        "glu32.dll",    "winmm.dll",  "shell32.dll", "ole32.dll",    "ws2_32.dll"};
    const std::set<std::string> dlls = importedDlls(exe);
    EXPECT_TRUE(dlls.count("opengl32.dll")) << "the .exe has an import table";
    for (const std::string &dll : dlls) {
        EXPECT_TRUE(windowsOwn.count(dll)) << dll << " is not one of Windows' own DLLs";
    }
}

// The symbols an object file of the Windows build leaves for the linker to find.
std::set<std::string> undefinedSymbols(const std::string &object) {
    int status = -1;
    const std::string list = commandOutput(
        "x86_64-w64-mingw32-nm --undefined-only --format=posix '" + object + "'", &status);
    EXPECT_EQ(status, 0) << list;
    std::set<std::string> symbols;
    std::istringstream lines(list);
    std::string symbol;
    while (lines >> symbol) {
        symbols.insert(symbol);
        lines.ignore(1000, '\n');
    }
    return symbols;
}

TEST_F(WindowsBuild, TheWindowEntersGlutWithTheProgramsExitRoutine) {
    // freeglut's header sends glutInit and glutCreateWindow on Windows to the entry points
    // that take the program's own exit, so that GLUT ends the process through the same C
    // runtime as ESC does. Defining GLUT_DISABLE_ATEXIT_HACK would call the plain ones. The
    // window's platform is where the viewer calls them.
    int status = -1;
    const std::string object = commandOutput("find '" + fromEnvironment("SV_WINDOWS_DIR") +
                                                 "' -name 'glut_platform.cpp.obj' -print -quit",
                                             &status);
    ASSERT_FALSE(object.empty()) << "glut_platform.cpp.obj in "
                                 << fromEnvironment("SV_WINDOWS_DIR");
    const std::set<std::string> symbols = undefinedSymbols(object.substr(0, object.size() - 1));
    EXPECT_TRUE(symbols.count("__glutInitWithExit"));
    EXPECT_TRUE(symbols.count("__glutCreateWindowWithExit"));
    EXPECT_TRUE(symbols.count("exit"));
    EXPECT_FALSE(symbols.count("glutInit"));
    EXPECT_FALSE(symbols.count("glutCreateWindow"));
}

TEST_F(WindowsBuild, ZipHoldsTheExeTheExamplesTheReadmeAndTheLicence) {
    int status = -1;
    const std::string listing = commandOutput("unzip -Z1 '" + zip + "'", &status);
    ASSERT_EQ(status, 0) << listing;
    const std::string folder = "shader-viewer-" SV_VERSION "-win64/";
    for (const std::string &file :
         {std::string("shader-viewer.exe"), std::string("README.md"), std::string("LICENSE.txt"),
          std::string("examples/phong.vert"), std::string("examples/phong.frag"),
          std::string("examples/wobble.vert"), std::string("examples/wobble.frag"),
          std::string("examples/toon.vert"), std::string("examples/toon.frag")}) {
        EXPECT_NE(listing.find(std::string("\n").append(folder).append(file).append("\n")),
                  std::string::npos)
            << file << " in\n"
            << listing;
    }
    // The pages and pictures the README's links open, as they are in the source tree.
    for (const std::string &file : filesIn(SV_SOURCE_DIR "/docs")) {
        if (file.find(".md") == std::string::npos && file.find(".png") == std::string::npos) {
            continue;
        }
        EXPECT_NE(listing.find(
                      std::string("\n").append(folder).append("docs/").append(file).append("\n")),
                  std::string::npos)
            << "docs/" << file << " in\n"
            << listing;
    }
    // The examples as they are in the source tree.
    for (const char *name : {"phong.vert", "toon.frag"}) {
        const std::string packed =
            commandOutput("unzip -p '" + zip + "' '" + folder + "examples/" + name + "'", &status);
        EXPECT_EQ(packed, readWholeFile(examplePath(name))) << name;
    }
}

} // namespace
