#include "report/csv_writer.h"

namespace quorvel {

void CsvWriter::Row(const std::vector<std::string>& fields) {
    bool first = true;
    for (const std::string& field : fields) {
        Field(field, first);
        first = false;
    }
    out_ << "\r\n";
}

void CsvWriter::Field(std::string_view field, bool first) {
    if (!first) {
        out_ << ',';
    }
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out_ << field;
        return;
    }
    out_ << '"';
    for (char c : field) {
        if (c == '"') {
            out_ << '"';
        }
        out_ << c;
    }
    out_ << '"';
}

}  // namespace quorvel
