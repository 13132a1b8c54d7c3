#pragma once

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/file_faults.h"

namespace quorvel::testing {

// File faults that a test hands to the code under test and plans while that code holds them.
class PlannedFaults : public FileFaults {
public:
    using Plan = std::function<int(FileOperation, const std::filesystem::path&)>;

    void Set(Plan plan) { plan_ = std::move(plan); }
    void Clear() { plan_ = nullptr; }

    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        return plan_ ? plan_(operation, path) : 0;
    }

private:
    Plan plan_;
};

// Puts a plan in place for the life of the object.
class ScopedFaults {
public:
    ScopedFaults(PlannedFaults& faults, PlannedFaults::Plan plan) : faults_(faults) {
        faults_.Set(std::move(plan));
    }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
    ~ScopedFaults() { faults_.Clear(); }

private:
    PlannedFaults& faults_;
};

}  // namespace quorvel::testing
