/*
 * Supplies the default fault source, which answers 0 for every operation so that the real calls
 * run.
 */
#include "platform/file_faults.h"

namespace quorvel {

namespace {

class RealFileSystem : public FileFaults {
public:
    int ErrorFor(FileOperation, const std::filesystem::path&) const override { return 0; }
};

}  // namespace

const FileFaults& NoFileFaults() {
    static const RealFileSystem faults;
    return faults;
}

}  // namespace quorvel
