/*
 * Reads CSV text back into records, or into rows keyed by column name, for tests to compare.
 * ParseCsv goes through the text once, and CsvTable builds on it, taking the first record as the
 * header. Malformed text is reported as a failure of the running test, not through the return
 * value.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

using CsvRecord = std::vector<std::string>;

// An RFC 4180 reader: every record must end in CR LF.
inline std::vector<CsvRecord> ParseCsv(const std::string& text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" reads as a"b. This has to be
            // tested before the closing quote, and the extra step skips the second of the pair.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(std::exchange(field, {}));
            records.push_back(std::exchange(record, {}));
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a line feed outside quotes and without CR";
            field += c;
        }
    }
    // An unfinished last record is reported but not returned. Empty text passes and gives no
    // records.
    EXPECT_TRUE(field.empty() && record.empty() && !quoted) << "the last record has no CR LF";
    return records;
}

// Records as maps from the header's names.
inline std::vector<std::map<std::string, std::string>> CsvTable(const std::string& text) {
    const std::vector<CsvRecord> records = ParseCsv(text);
    std::vector<std::map<std::string, std::string>> table;
    if (records.empty()) {
        ADD_FAILURE() << "no header";
        return table;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        // Extra fields fail this check and are then left out. A record that is too short fails it
        // too, and at() below throws std::out_of_range at the first missing column.
        EXPECT_EQ(records[i].size(), records[0].size());
        std::map<std::string, std::string> row;
        for (std::size_t column = 0; column < records[0].size(); ++column) {
            row[records[0][column]] = records[i].at(column);
        }
        table.push_back(std::move(row));
    }
    return table;
}

}  // namespace quorvel::testing
