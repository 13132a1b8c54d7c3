#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {

inline const std::string kMon = std::string(kMonday);

// One call's token lines, and the log they come from: the call between two other lines.
inline std::string TokenLines() {
    return LogLine(kMon, "21:00", kDial) + LogLine(kMon, "21:05", kConnect) +
           LogLine(kMon, "21:47", kHangup);
}

inline std::string FullLog() {
    return LogLine(kMon, "20:59", kOther) + TokenLines() + LogLine(kMon, "21:48", kOther);
}

// The names of the files in `directory`, in order.
inline std::set<std::string> FilesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline std::vector<std::string> MessageTextsOf(const HeadlessWindow& window) {
    std::vector<std::string> texts;
    for (const ShownMessage& message : window.Messages()) {
        texts.push_back(message.text);
    }
    return texts;
}

// An analyser that reduces FullLog().
struct ReducingBench : AnalysisBench {
    ReducingBench() {
        settings().ReduceSize = true;
        WriteLog(FullLog());
    }
    std::string EraseFailure() const {
        return "Error! Could not erase tempfile " + window.CurrentSettings().TempFilePath;
    }
    std::vector<std::string> MessageTexts() const { return MessageTextsOf(window); }
    // The file operation that ends the scan: the log is closed, and the copy-back follows.
    bool EndsTheScan(FileOperation operation, const std::filesystem::path& path) const {
        return operation == FileOperation::Close && path == logPath();
    }
    // The fresh file that a reduction writes beside the log and renames over it.
    bool IsReplacement(const std::filesystem::path& path) const {
        return path.filename().string().starts_with("." + logPath().filename().string() + ".");
    }
};

}  // namespace quorvel::testing
