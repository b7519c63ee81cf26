// The Debian package, built twice by tests/package_build.sh as `make package` builds it:
// checked with Debian's own tools, compared, unpacked into a scratch root and run from there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

std::string run(const std::string &command) {
    int status = -1;
    std::string output = commandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

bool isFile(const std::string &path, bool executable = false) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (!executable || access(path.c_str(), X_OK) == 0);
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string onlyDeb(const std::string &dir) {
    std::string deb = run("ls '" + dir + "'/*.deb");
    deb.erase(deb.find_last_not_of('\n') + 1);
    return deb;
}

class PackageTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        deb = onlyDeb(SV_PACKAGE_WORK "/first");
        secondDeb = onlyDeb(SV_PACKAGE_WORK "/elsewhere/second");
        dir = makeTempDir();
        root = dir + "/root";
        run("dpkg-deb -x '" + deb + "' '" + root + "'");
    }
    static void TearDownTestSuite() { removeTree(dir); }
    static std::string deb, secondDeb, dir, root;
};
std::string PackageTest::deb, PackageTest::secondDeb, PackageTest::dir, PackageTest::root;

const std::string docDir = "/usr/share/doc/shader-viewer";

TEST_F(PackageTest, HoldsTheViewerExamplesDocumentationAndManualPage) {
    EXPECT_TRUE(isFile(root + "/usr/bin/shader-viewer", true));
    for (const char *name : {"phong", "wobble", "toon"}) {
        for (const char *stage : {".vert", ".frag"}) {
            const std::string path = root + "/usr/share/shader-viewer/examples/" + name + stage;
            EXPECT_TRUE(isFile(path)) << path;
        }
    }
    EXPECT_TRUE(isFile(root + docDir + "/README.md.gz"));
    EXPECT_TRUE(isFile(root + docDir + "/changelog.gz"));
    EXPECT_NE(readWholeFile(root + docDir + "/copyright").find("MIT License"), std::string::npos);
    const std::string page = root + "/usr/share/man/man1/shader-viewer.1.gz";
    ASSERT_TRUE(isFile(page));
    // man and troff report macro and escape mistakes as warnings on standard error.
    EXPECT_EQ(run("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '" + page + "' 2>&1 >/dev/null"),
              "");
    const std::string text = run("LC_ALL=C.UTF-8 MANWIDTH=80 man -l '" + page + "'");
    EXPECT_NE(text.find("shader-viewer 1.0.0"), std::string::npos);
    // Its examples name the package's own folders, not those of another prefix.
    EXPECT_NE(text.find("cd /usr/share/shader-viewer/examples\n"), std::string::npos);
    EXPECT_NE(text.find(docDir), std::string::npos);
    EXPECT_EQ(text.find("/usr/local"), std::string::npos);
}

// Font changes in the page's source are invisible in its text, but stray spaces around them
// and hyphens that should be minus signs (options a reader copies) are not.
TEST_F(PackageTest, ManualPageRendersTheOptionsAsTyped) {
    const std::vector<std::string> rendered = lines(run(
        "LC_ALL=C.UTF-8 MANWIDTH=80 man -l '" + root + "/usr/share/man/man1/shader-viewer.1.gz'"));
    for (const char *option : {"-h, --help", "--version"}) {
        bool found = false;
        for (const std::string &line : rendered) {
            found = found || trimmed(line) == option;
        }
        EXPECT_TRUE(found) << "no line \"" << option << "\" in the rendered page";
    }
}

// The README and the pages of docs/ are written for the source tree; in the package their
// links must still lead somewhere, relative to the folder each is installed in.
TEST_F(PackageTest, ReadmeAndPagesLinkOnlyToFilesInThePackage) {
    const std::string shipped = root + docDir + "/";
    struct Document {
        std::string name;
        std::string folder;
        std::string text;
    };
    std::vector<Document> documents = {
        {"README.md.gz", "", run("zcat '" + shipped + "README.md.gz'")}};
    ASSERT_NE(documents[0].text.find("# shader-viewer"), std::string::npos);
    int pages = 0;
    for (const std::string &name : filesIn(shipped + "docs")) {
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0) {
            const std::string page = "docs/" + name;
            documents.push_back({page, "docs/", readWholeFile(shipped + page)});
            ++pages;
        }
    }
    EXPECT_GE(pages, 10) << "the pages of docs/ are installed beside the pictures";
    const std::regex link(R"(\]\(([^)#\s]+)(#[^)\s]*)?\))");
    for (const Document &document : documents) {
        const std::string &text = document.text;
        int local = 0;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), link);
             match != std::sregex_iterator(); ++match) {
            const std::string target = (*match)[1];
            if (target.find("://") != std::string::npos) {
                continue;
            }
            ++local;
            // The README itself is installed compressed.
            const std::string path = document.folder + target;
            EXPECT_TRUE(isFile(shipped + (path == "docs/../README.md" ? "README.md.gz" : path)))
                << document.name << " links to " << target;
        }
        EXPECT_GT(local, 0) << "the link pattern no longer finds the links of " << document.name;
    }
}

TEST_F(PackageTest, ChangelogsLastEntryIsThePackagesVersion) {
    const std::string changelog = dir + "/changelog";
    run("zcat '" + root + docDir + "/changelog.gz' >'" + changelog + "'");
    EXPECT_EQ(run("dpkg-parsechangelog -l '" + changelog + "' -S Version"), SV_VERSION "\n");
    EXPECT_EQ(run("dpkg-deb -f '" + deb + "' Version"), SV_VERSION "\n");
}

TEST_F(PackageTest, ControlFieldsNameTheLibrariesTheBinaryLinks) {
    const std::string depends = run("dpkg-deb -f '" + deb + "' Depends");
    for (const char *library : {"libglut", "libglew", "libglu", "libc6", "libstdc++"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    EXPECT_EQ(run("dpkg-deb -f '" + deb + "' Package Version"),
              "Package: shader-viewer\nVersion: 1.0.0\n");
    EXPECT_NE(run("dpkg-deb -f '" + deb + "' Maintainer"), "");
    EXPECT_NE(run("dpkg-deb -f '" + deb + "' Description").find("GLSL"), std::string::npos);
}

// Errors, warnings and the informational tags alike; lintian run as root (as in CI) says so
// on a line of its own, which is not about the package.
TEST_F(PackageTest, LintianFindsNothingToReport) {
    std::string report =
        run("lintian --fail-on error,warning,info --info --display-info '" + deb + "'");
    const std::string asRoot = "running with root privileges is not recommended!\n";
    if (const auto at = report.find(asRoot); at != std::string::npos) {
        report.erase(at, asRoot.size());
    }
    EXPECT_EQ(report, "");
}

// Debian 12's compiler flags have no control-flow protection yet, so hardening-check is not
// asked for it; stack clash protection it can only report as unknown.
TEST_F(PackageTest, BinaryIsBuiltWithDebiansHardeningFlags) {
    const std::string report =
        run("hardening-check --nocfprotection '" + root + "/usr/bin/shader-viewer'");
    for (const char *feature : {"Position Independent Executable: yes", "Stack protected: yes",
                                "Fortify Source functions: yes", "Read-only relocations: yes",
                                "Immediate binding: yes"}) {
        EXPECT_NE(report.find(feature), std::string::npos) << feature << " in\n" << report;
    }
}

// The second build ran from a copy of the source at another path, into another folder, with
// another umask, time zone and language.
TEST_F(PackageTest, SameSourceBuildsTheSameDebByteForByte) {
    if (readWholeFile(deb) == readWholeFile(secondDeb)) {
        return;
    }
    // Where they differ: in the files' list, in the control part, or only in the bytes.
    const std::string first = dir + "/first";
    const std::string second = dir + "/second";
    const std::string script = "differ() { dpkg-deb $1 '" + deb + "' >'" + first +
                               "'; dpkg-deb $1 '" + secondDeb + "' >'" + second + "'; diff '" +
                               first + "' '" + second + "'; }; differ -c; differ -I; cmp '" + deb +
                               "' '" + secondDeb + "' 2>&1";
    int status = -1;
    const std::string contents = commandOutput(script, &status);
    ADD_FAILURE() << "the two builds differ:\n" << contents;
}

TEST_F(PackageTest, UnpackedBinaryDrawsTheUnpackedExampleAndQuitsWithEscape) {
    const std::string binary = root + "/usr/bin/shader-viewer";
    EXPECT_EQ(run("'" + binary + "' --version"), "shader-viewer 1.0.0\n");
    const std::string examples = root + "/usr/share/shader-viewer/examples/";
    Viewer viewer({examples + "phong.vert", examples + "phong.frag"}, {}, binary, binary);
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) { return countLit(image) > 5000; }));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardOutput(), "");
}

} // namespace
