#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/file_replacement.h"

namespace quorvel {

// The reduced log, written into a replacement of the log while the scan gives its token lines,
// so that the copy-back has nothing left to copy. A failing replacement must not stop the
// scan: it is removed at once, and Finish reports the failure. The last line is held back
// until Finish, as it may be the log's last line, still without its line end.
class ReducedLogWriter {
public:
    // Creates the replacement; never throws.
    ReducedLogWriter(const std::filesystem::path& log, const FileFaults& faults);

    // `lines` are whole lines, each ending in TextFile::kLineEnd.
    void Write(std::string_view lines);

    // The replacement with every line written, the last one left out when `dropLastLine`.
    // Throws the InOutError that the replacement met.
    FileReplacement& Finish(bool dropLastLine);

private:
    std::unique_ptr<FileReplacement> replacement_;
    std::optional<InOutError> failure_;
    std::string lastLine_;
};

}  // namespace quorvel
