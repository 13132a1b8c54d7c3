#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/text_file.h"
#include "ui/services/window_services.h"

namespace quorvel {

// Tells the window how far a read of the modem log has come, once per mebibyte read: cheap
// enough to ask after every line.
class ReadProgress {
public:
    ReadProgress(WindowServices& window, const TextFile& file)
        : window_(window), file_(file), total_(SizeOf(file.Path())) {}

    void Check() {
        if (file_.Position() >= next_) [[unlikely]] {
            window_.ShowProgress(file_.Position(), total_);
            next_ = file_.Position() + kStep;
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
    const TextFile& file_;
    std::uint64_t total_;
    std::uint64_t next_ = kStep;
};

}  // namespace quorvel
