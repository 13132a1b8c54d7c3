/*
 * Builds a record in row_ and passes it to the stream in EndRow, so a row left unended is never
 * written. Field quotes where needed, while Fields appends its text as it stands; both share
 * rowStarted_ to place the commas.
 */
#include "report/csv_writer.h"

#include <algorithm>

namespace quorvel {

namespace {

bool NeedsQuotes(std::string_view field) {
    // One pass: find_first_of would search the four characters for every one of the field's.
    return std::any_of(field.begin(), field.end(),
                       [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

}  // namespace

void CsvWriter::Row(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
        Field(field);
    }
    EndRow();
}

void CsvWriter::AppendField(std::string& text, std::string_view field) {
    if (!NeedsQuotes(field)) {
        text += field;
        return;
    }
    text += '"';
    for (char c : field) {
        // Doubled inside the quotes: a"b becomes "a""b".
        if (c == '"') {
            text += '"';
        }
        text += c;
    }
    text += '"';
}

void CsvWriter::Field(std::string_view field) {
    // An empty row_ could not stand for this flag: after an empty first field it is still empty,
    // yet the second needs its comma.
    if (rowStarted_) {
        row_ += ',';
    }
    rowStarted_ = true;
    AppendField(row_, field);
}

void CsvWriter::Fields(std::string_view fields) {
    if (rowStarted_) {
        row_ += ',';
    }
    rowStarted_ = true;
    row_ += fields;
}

void CsvWriter::EndRow() {
    row_ += "\r\n";
    out_.write(row_.data(), static_cast<std::streamsize>(row_.size()));
    row_.clear();
    rowStarted_ = false;
}

}  // namespace quorvel
