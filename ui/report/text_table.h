#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// Writes rows of cells as aligned columns, two blanks apart: the first column to the left, the
// others to the right; widths count UTF-8 characters. A row shorter than the first one is a
// note: after its first cell the others follow unaligned, and they widen no column. Each line
// ends with a line feed.
void WriteAlignedTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

}  // namespace quorvel
