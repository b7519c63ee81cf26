// Where the test fixtures and the bundled examples are. SV_FIXTURES and SV_EXAMPLES are set
// by each test target that includes this.
#pragma once

#include <string>

inline std::string fixturePath(const std::string &name) {
    return std::string(SV_FIXTURES) + "/" + name;
}

inline std::string examplePath(const std::string &name) {
    return std::string(SV_EXAMPLES) + "/" + name;
}
