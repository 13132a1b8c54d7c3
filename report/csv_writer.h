#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Writes RFC 4180 records: fields separated by commas, a field with a comma, a double quote or
// a line break in double quotes (its double quotes doubled), every record ending in CR LF.
// A record goes out in one write, so a long table costs one stream call a row.
class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {}

    void Row(const std::vector<std::string>& fields);

    // A record field by field: each Field (or Fields), then EndRow.
    void Field(std::string_view field);
    // Fields made ahead with AppendField, the commas between them included.
    void Fields(std::string_view fields);
    void EndRow();

    // Appends `field` as Field writes it, without the comma before it.
    static void AppendField(std::string& text, std::string_view field);

private:
    std::ostream& out_;
    std::string row_;  // the record so far; kept between records for its capacity
    bool rowStarted_ = false;
};

}  // namespace quorvel
