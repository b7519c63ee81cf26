// The documentation against itself and the code: every option of the viewer named in --help,
// the manual page and the user's pages of docs/, each of those naming only real options, the
// help's layout, and links between the pages that lead somewhere.
// GCC 12 warns of an uninitialised std::function inside <regex>'s own automaton when the
// sanitizers instrument it: a false alarm of the library's header, not of this code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "modes/options.h"
#include "modes/run_input.h"
#include "process.h"

namespace {

const std::string root = SV_SOURCE_DIR;

// A file of the source tree, by its path from the root.
std::string inTree(const std::string &relative) {
    std::string path = root;
    path += '/';
    path += relative;
    return path;
}

// The pages for contributors, which name the build tools' options (ctest
// --output-on-failure, cmake --install) beside the viewer's; every other page of docs/ is a
// user's and must name every option.
const std::set<std::string> contributorPages = {"building-and-testing.md", "performance.md",
                                                "architecture.md"};

std::vector<std::string> docPages() {
    std::vector<std::string> pages;
    for (const auto &entry : std::filesystem::directory_iterator(inTree("docs"))) {
        if (entry.path().extension() == ".md") {
            pages.push_back(entry.path().filename().string());
        }
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The long options a text names: "--name" where the dashes do not continue a word. In the
// manual page's source a dash is written "\-".
std::set<std::string> optionsNamedIn(const std::string &text) {
    static const std::regex option(
        R"((?:^|[^A-Za-z0-9\\-])(?:\\?-){2}([a-z][a-z0-9]*(?:\\?-[a-z0-9]+)*))");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
         match != std::sregex_iterator(); ++match) {
        std::string name = (*match)[1];
        name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
        names.insert(name);
    }
    return names;
}

// Options of other programs that the user's pages show in their commands: the macOS build's
// `cmake --build`, the job runners' of the recipes for shards (GNU parallel's --wd, Slurm's
// --array, --cpus-per-task, --job-name and --dependency) and an encoder's (x264 --demuxer).
// Named here one by one, so that any other word is taken for an option of the viewer's.
const std::set<std::string> otherProgramsOptions = {
    "build", "wd", "array", "cpus-per-task", "job-name", "dependency", "demuxer"};

// A place that must name every option, and the files of it that name each.
struct Place {
    std::string name;
    std::map<std::string, std::set<std::string>> options;
};

void addOptionsOf(Place &place, const std::string &file, const std::string &text) {
    for (const std::string &option : optionsNamedIn(text)) {
        place.options[option].insert(file);
    }
}

std::vector<Place> placesThatNameEveryOption() {
    std::vector<Place> places(3);
    places[0].name = "--help (helpText in src/modes/options.cpp)";
    addOptionsOf(places[0], "--help", helpText());
    places[1].name = "the manual page (docs/shader-viewer.1.in)";
    addOptionsOf(places[1], "docs/shader-viewer.1.in",
                 readWholeFile(inTree("docs/shader-viewer.1.in")));
    places[2].name = "the user's pages of docs/";
    for (const std::string &page : docPages()) {
        if (contributorPages.count(page) == 0) {
            addOptionsOf(places[2], "docs/" + page, readWholeFile(inTree("docs/" + page)));
        }
    }
    for (const std::string &other : otherProgramsOptions) {
        places[2].options.erase(other);
    }
    return places;
}

// A new option must be named in all three places before this passes, and a place that names
// an option the viewer does not have describes behaviour the code does not have.
TEST(Documentation, EveryOptionIsNamedInTheHelpTheManualPageAndDocs) {
    const std::vector<Place> places = placesThatNameEveryOption();
    const std::vector<std::string> known = optionNames();
    std::set<std::string> all(known.begin(), known.end());
    for (const Place &place : places) {
        ASSERT_GT(place.options.size(), 5u) << "no options found in " << place.name;
        for (const auto &named : place.options) {
            all.insert(named.first);
        }
    }
    for (const std::string &option : all) {
        if (std::find(known.begin(), known.end(), option) == known.end()) {
            std::set<std::string> files;
            for (const Place &place : places) {
                if (const auto found = place.options.find(option); found != place.options.end()) {
                    files.insert(found->second.begin(), found->second.end());
                }
            }
            ADD_FAILURE() << "--" << option << " is named in " << testing::PrintToString(files)
                          << " but is no option of the viewer's (knownOptions in "
                             "src/modes/options.cpp)";
            continue;
        }
        for (const Place &place : places) {
            EXPECT_NE(place.options.count(option), 0u)
                << "--" << option << " is missing from " << place.name;
        }
    }
}

TEST(Documentation, ReadmeNamesOnlyTheViewersOptions) {
    const std::vector<std::string> known = optionNames();
    for (const std::string &option : optionsNamedIn(readWholeFile(inTree("README.md")))) {
        EXPECT_NE(std::find(known.begin(), known.end(), option), known.end())
            << "README.md names --" << option << ", which is no option of the viewer's";
    }
}

// The help is read in a terminal: 80 columns, the options under the four topics, in order.
TEST(Documentation, HelpFitsIn80ColumnsAndGroupsItsOptionsByTopic) {
    const std::string help = helpText();
    size_t start = 0;
    int lineNumber = 1;
    while (start < help.size()) {
        const size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help ends in a line end";
        EXPECT_LE(end - start, 80u)
            << "line " << lineNumber << ": " << help.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
    }
    size_t previous = 0;
    for (const char *topic : {"\nViewing:\n", "\nChecking and live editing:\n",
                              "\nInputs of the shaders:\n", "\nFrames to files:\n"}) {
        const size_t at = help.find(topic);
        ASSERT_NE(at, std::string::npos) << topic;
        EXPECT_GT(at, previous) << topic << " comes after the topic before it";
        previous = at;
    }
    // Each option is listed once, at the start of a line, under a topic.
    const size_t firstTopic = help.find("\nViewing:\n");
    for (const std::string &option : optionNames()) {
        const std::string entry = "\n  --" + option;
        const size_t at = help.find(entry + " ") != std::string::npos ? help.find(entry + " ")
                                                                      : help.find(entry + "\n");
        ASSERT_NE(at, std::string::npos) << "--" << option << " has no line of its own in --help";
        EXPECT_GT(at, firstTopic) << "--" << option << " stands before the first topic";
    }
}

// GitHub's anchor for a heading: lower case, punctuation but '-' and '_' dropped, spaces as
// dashes.
std::string anchorOf(const std::string &heading) {
    std::string anchor;
    for (const unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') {
            anchor += static_cast<char>(std::tolower(c));
        } else if (c == ' ') {
            anchor += '-';
        } else if (c >= 0x80) {
            anchor += static_cast<char>(c);
        }
    }
    return anchor;
}

// The headings of a Markdown file as anchors, outside its code blocks.
std::set<std::string> anchorsOf(const std::string &text) {
    std::set<std::string> anchors;
    bool inCode = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        if (line.rfind("```", 0) == 0) {
            inCode = !inCode;
        } else if (!inCode && line.rfind('#', 0) == 0) {
            const size_t title = line.find_first_not_of('#');
            if (title != std::string::npos && line[title] == ' ') {
                anchors.insert(anchorOf(line.substr(title + 1)));
            }
        }
        start = end + 1;
    }
    return anchors;
}

// Every link of the README and the pages to a file of the tree leads to it, and to a heading
// of it when it names one.
TEST(Documentation, LinksLeadToFilesAndHeadingsThatExist) {
    std::vector<std::string> files = {"README.md"};
    for (const std::string &page : docPages()) {
        files.push_back("docs/" + page);
    }
    const std::regex link(R"(\]\(([^)\s]+)\))");
    for (const std::string &file : files) {
        const std::string text = readWholeFile(inTree(file));
        const std::filesystem::path folder = std::filesystem::path(inTree(file)).parent_path();
        int local = 0;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), link);
             match != std::sregex_iterator(); ++match) {
            const std::string target = (*match)[1];
            if (target.find("://") != std::string::npos) {
                continue;
            }
            ++local;
            const size_t hash = target.find('#');
            const std::string path = target.substr(0, hash);
            const std::filesystem::path linked =
                path.empty() ? std::filesystem::path(inTree(file)) : folder / path;
            ASSERT_TRUE(std::filesystem::is_regular_file(linked))
                << file << " links to " << target << ", which is no file";
            if (hash != std::string::npos) {
                EXPECT_EQ(anchorsOf(readWholeFile(linked.string())).count(target.substr(hash + 1)),
                          1u)
                    << file << " links to " << target << ", which is no heading there";
            }
        }
        EXPECT_GT(local, 0) << file << " links nowhere: the link pattern no longer finds links";
    }
}

// A reader finds every page from the README and from each page.
TEST(Documentation, EveryPageIsLinkedFromTheReadmeAndFromEveryOtherPage) {
    const std::vector<std::string> pages = docPages();
    ASSERT_FALSE(pages.empty());
    const std::string readme = readWholeFile(inTree("README.md"));
    for (const std::string &page : pages) {
        EXPECT_NE(readme.find("](docs/" + page), std::string::npos)
            << "README.md does not link to docs/" << page;
        const std::string text = readWholeFile(inTree("docs/" + page));
        EXPECT_NE(text.find("](../README.md)"), std::string::npos)
            << "docs/" << page << " does not link back to the README";
        for (const std::string &other : pages) {
            if (other != page) {
                EXPECT_NE(text.find("](" + other), std::string::npos)
                    << "docs/" << page << " does not link to " << other;
            }
        }
    }
}

} // namespace

// The contributors' table of the inputs is the order start-up takes them in, entry by entry: a
// new input, or one moved in the list, shows here until the page says so too.
TEST(Documentation, TheArchitecturePageListsTheInputsInStartUpsOrder) {
    const std::string page = readWholeFile(inTree("docs/architecture.md"));
    static const std::regex row(R"re(\n\| [0-9]+ \| `[A-Za-z]+` \("([^"]+)"\) \|)re");
    std::vector<std::string> listed;
    for (auto match = std::sregex_iterator(page.begin(), page.end(), row);
         match != std::sregex_iterator(); ++match) {
        listed.emplace_back((*match)[1]);
    }
    const InputList inputs = inputsInOrder();
    std::vector<std::string> started;
    started.reserve(static_cast<std::size_t>(inputs.count));
    for (int i = 0; i < inputs.count; ++i) {
        started.emplace_back(inputs.entries[i]->name);
    }
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(listed, started);
}
