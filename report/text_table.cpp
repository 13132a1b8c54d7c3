/*
 * Pads cells into columns using widths gathered beforehand by Measure; a row written without being
 * measured may break the alignment.
 */
#include "report/text_table.h"

#include <algorithm>

namespace quorvel {

namespace {

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts once.
std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

void AlignedTable::Measure(const std::vector<std::string>& row) {
    // A short row measures its first cell alone; an empty one measures nothing.
    const std::size_t aligned =
        row.size() < widths_.size() ? std::min<std::size_t>(1, row.size()) : widths_.size();
    for (std::size_t column = 0; column < aligned; ++column) {
        widths_[column] = std::max(widths_[column], Width(row[column]));
    }
}

void AlignedTable::Write(std::ostream& out, const std::vector<std::string>& row) const {
    const bool note = row.size() < widths_.size();
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
        const std::size_t width = note && column > 0 ? 0 : widths_.at(column);
        // The min stops the unsigned subtraction from wrapping when a cell is wider than its
        // column.
        const std::string padding(width - std::min(width, Width(row[column])), ' ');
        if (column == 0) {
            line += row[column];
            line += padding;
        } else {
            line += "  ";
            line += padding;
            line += row[column];
        }
    }
    // On a line of blanks only, npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

void WriteAlignedTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    AlignedTable table(rows.empty() ? 0 : rows.front().size());
    for (const auto& row : rows) {
        table.Measure(row);
    }
    for (const auto& row : rows) {
        table.Write(out, row);
    }
}

}  // namespace quorvel
