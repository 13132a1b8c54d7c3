#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "analysis/window_services.h"
#include "platform/interruption.h"
#include "platform/text_file.h"

namespace quorvel {

// Tells the window how far a read of the modem log has come, once per mebibyte read: cheap
// enough to ask at every line the reader looks at, with where that line starts. At the start
// and at each mebibyte a signal that asked to stop ends the read (Interrupted).
class ReadProgress {
public:
    ReadProgress(WindowServices& window, const TextFile& file)
        : window_(window), total_(SizeOf(file.Path())) {
        ThrowIfInterrupted();
    }

    // At the first line looked at from each mebibyte on: the reading gives the first line of
    // each of its chunks, which start on such bounds.
    void Check(std::uint64_t position) {
        if (position >= next_) [[unlikely]] {
            window_.ShowProgress(position, total_);
            next_ = (position / kStep + 1) * kStep;
            ThrowIfInterrupted();
        }
    }

private:
    static constexpr std::uint64_t kStep = std::uint64_t{1} << 20;

    static std::uint64_t SizeOf(const std::filesystem::path& path) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }

    WindowServices& window_;
    std::uint64_t total_;
    std::uint64_t next_ = kStep;
};

}  // namespace quorvel
