/*
 * Writes the lines into the replacement one line behind the input, so the final one can still be
 * withheld. An InOutError met on the way is stored until Finish throws it.
 */
#include "reduction/reduced_log_writer.h"

namespace quorvel {

ReducedLogWriter::ReducedLogWriter(const std::filesystem::path& log, const FileFaults& faults) {
    try {
        replacement_ = std::make_unique<FileReplacement>(log, faults);
    } catch (const InOutError& error) {
        failure_ = error;
    }
}

void ReducedLogWriter::Write(std::string_view lines) {
    if (!replacement_ || lines.empty()) {
        return;
    }
    // A line holds no line feed of its own: the last one begins after the one before its end.
    const std::size_t previousEnd = lines.rfind('\n', lines.size() - 2);
    // For "a\r\nb\r\n" this is 3: "a\r\n" is written now and "b\r\n" held back.
    const std::size_t last = previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
    try {
        replacement_->WriteBytes(lastLine_);
        replacement_->WriteBytes(lines.substr(0, last));
    } catch (const InOutError& error) {
        failure_ = error;
        // With no replacement left, later calls return at once.
        replacement_.reset();
        return;
    }
    lastLine_.assign(lines.substr(last));
}

FileReplacement& ReducedLogWriter::Finish(bool dropLastLine) {
    // Checked first, because replacement_ is null after a failure.
    if (failure_) {
        throw *failure_;
    }
    if (!dropLastLine) {
        replacement_->WriteBytes(lastLine_);
    }
    lastLine_.clear();
    return *replacement_;
}

}  // namespace quorvel
