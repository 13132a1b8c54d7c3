#include "platform/file_faults.h"

namespace quorvel {

namespace {

const FileFaults* installedFaults = nullptr;

}  // namespace

void SetFileFaults(const FileFaults* faults) { installedFaults = faults; }

int InjectedFileError(FileOperation operation, const std::filesystem::path& path) {
    return installedFaults == nullptr ? 0 : installedFaults->ErrorFor(operation, path);
}

}  // namespace quorvel
