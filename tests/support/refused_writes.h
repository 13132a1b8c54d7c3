#pragma once

#include <cerrno>

#include "platform/file_faults.h"

namespace quorvel::testing {

// While it lives, every write to a file fails as on a full disk.
class RefusedWrites : public FileFaults {
public:
    RefusedWrites() { SetFileFaults(this); }
    ~RefusedWrites() override { SetFileFaults(nullptr); }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;
    int ErrorFor(FileOperation operation, const std::filesystem::path&) const override {
        return operation == FileOperation::Write ? ENOSPC : 0;
    }
};

}  // namespace quorvel::testing
