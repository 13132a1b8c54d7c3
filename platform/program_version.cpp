/*
 * Gives the version from the QUORVEL_VERSION macro and places it between a program's name and the
 * licence lines.
 */
#include "platform/program_version.h"

namespace quorvel {

std::string_view ProgramVersion() { return QUORVEL_VERSION; }

std::string VersionText(std::string_view program) {
    return std::string(program) + " (Quorvel) " + std::string(ProgramVersion()) +
           "\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later "
           "<https://gnu.org/licenses/gpl.html>\n";
}

}  // namespace quorvel
