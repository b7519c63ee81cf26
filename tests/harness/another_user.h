// Handing a test's environment to a program the test runs as another user, who may not be
// able to reach the files that environment names.
#pragma once

#include <string>
#include <vector>

// This process's environment, as NAME=VALUE entries.
std::vector<std::string> currentEnvironment();

// The changes (NAME=VALUE, as spawnProcess takes them) that let a program run as another user
// read every file environment names for it: the display's authority file (XAUTHORITY) and each
// file a sanitizer's options name in any *SAN_OPTIONS variable (suppressions=, or any other key
// whose value is an existing file). Each file is copied into dir, readable by everyone, and its
// entry rewritten to name the copy; entries that name no file are left out. A clone in a folder
// only its owner may enter is why: its suppression files are out of that user's reach. dir must
// be one that user may enter. Throws std::filesystem::filesystem_error when a copy fails.
std::vector<std::string> environmentForAnotherUser(const std::vector<std::string> &environment,
                                                   const std::string &dir);
