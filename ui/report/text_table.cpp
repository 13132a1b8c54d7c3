/*
 * Works in two passes, since the width of a column is known only after its cells have been
 * measured.
 */
#include "ui/report/text_table.h"

#include <algorithm>

namespace quorvel {

namespace {

std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // "é" counts as one.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

void WriteAlignedTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& row : rows) {
        // A note is measured by its first cell only, and an empty row by none.
        const std::size_t aligned =
            row.size() < columns ? std::min<std::size_t>(1, row.size()) : columns;
        for (std::size_t column = 0; column < aligned; ++column) {
            widths[column] = std::max(widths[column], Width(row[column]));
        }
    }
    for (const auto& row : rows) {
        const bool note = row.size() < columns;
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::size_t width = note && column > 0 ? 0 : widths[column];
            // The inner minimum keeps the unsigned subtraction from wrapping when a note's cell is
            // wider than its width of 0.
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
        // For a line of blanks the search gives npos, and npos + 1 is 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

}  // namespace quorvel
