#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The version CMake's project gives, such as "2.5.1".
std::string_view ProgramVersion();

// What `program --version` prints: the program's name and version, then the licence.
std::string VersionText(std::string_view program);

}  // namespace quorvel
