#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Writes RFC 4180 records: fields separated by commas, a field with a comma, a double quote or
// a line break in double quotes (its double quotes doubled), every record ending in CR LF.
class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {}

    void Row(const std::vector<std::string>& fields);

private:
    void Field(std::string_view field, bool first);

    std::ostream& out_;
};

}  // namespace quorvel
