#pragma once

#include <cerrno>

#include "platform/file_faults.h"

namespace quorvel::testing {

// Every write to a file fails as on a full disk.
class RefusedWrites : public FileFaults {
public:
    int ErrorFor(FileOperation operation, const std::filesystem::path&) const override {
        return operation == FileOperation::Write ? ENOSPC : 0;
    }
};

}  // namespace quorvel::testing
