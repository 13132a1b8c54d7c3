#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// Rows of cells as aligned columns, two blanks apart: the first column to the left, the others
// to the right; widths count UTF-8 characters. A row shorter than the table is a note: after its
// first cell the others follow unaligned, and they widen no column. Each line ends with a line
// feed. Every row is measured first, then written, so that long tables need not be held.
class AlignedTable {
public:
    explicit AlignedTable(std::size_t columns) : widths_(columns, 0) {}

    void Measure(const std::vector<std::string>& row);
    void Write(std::ostream& out, const std::vector<std::string>& row) const;

private:
    std::vector<std::size_t> widths_;
};

// Measures and writes `rows`, the first of which gives the number of columns.
void WriteAlignedTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows);

}  // namespace quorvel
