/*
 * Replaces a log's content in place so that an interrupted overwrite can be repeated.
 * RewriteInPlace completes and syncs the source, commits a journal, copies the source over the
 * log, cuts the log and erases the journal. After an interruption, ReadJournal and AppendedSince
 * supply the sizes and offset for another RewriteInPlace, which starts again at the source's first
 * byte.
 */
#include "analysis/log_rewrite.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sstream>

#include "analysis/log_tail.h"
#include "platform/file_replacement.h"
#include "platform/text_file.h"

namespace quorvel {

namespace {

constexpr std::string_view kJournalHeader = "quorvel log rewrite 1\n";
constexpr std::uint64_t kLastBytes = 256;
// A journal is a few lines; anything much larger is not one.
constexpr std::uint64_t kJournalLimit = 65536;
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string Hex(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        // A plain char may be negative, and shifting it would give an index outside the digits. As
        // unsigned, 0xE9 gives 14 and 9, so "e9".
        const auto value = static_cast<unsigned char>(byte);
        text += kHexDigits[value >> 4];
        text += kHexDigits[value & 15];
    }
    return text;
}

// Accepts just what Hex writes: pairs of lowercase digits. "4f" gives 4 << 4 | 15 = 79; an odd
// length or an uppercase digit gives nothing, while empty text gives empty bytes.
std::optional<std::string> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const std::size_t high = kHexDigits.find(text[i]);
        const std::size_t low = kHexDigits.find(text[i + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

void WriteJournal(const std::filesystem::path& path, const RewriteJournal& journal,
                  const FileFaults& faults) {
    std::ostringstream text;
    // The last bytes may hold line ends or spaces, which would split the field on reading, hence
    // the hex. An empty value is written as "-", or the reader would take the next key, "log", for
    // it. The path goes last and without a line end, so it may contain spaces.
    text << kJournalHeader << "device " << journal.identity.device << "\ninode "
         << journal.identity.inode << "\nsource-device " << journal.sourceIdentity.device
         << "\nsource-inode " << journal.sourceIdentity.inode << "\nlog-size " << journal.logSize
         << "\nnew-size " << journal.newSize << "\nlast-bytes "
         << (journal.lastBytes.empty() ? "-" : Hex(journal.lastBytes)) << "\nlog "
         << journal.log.string();
    FileReplacement replacement(path, faults);
    replacement.WriteBytes(text.str());
    replacement.Commit();
}

Failure NotAJournal(const std::filesystem::path& path) {
    return Failure("The file " + path.string() + " is not a journal of a modemlog reduction.");
}

}  // namespace

std::filesystem::path JournalPathFor(const std::filesystem::path& source) {
    std::filesystem::path journal = source;
    journal += ".rewrite";
    return journal;
}

std::optional<RewriteJournal> ReadJournal(const std::filesystem::path& path) {
    FileHandle file(path, FileHandle::Access::Read);
    if (!file.IsOpen()) {
        // Only a missing file means that no rewrite was interrupted. Any other error is thrown, so
        // that a journal that exists is not passed over.
        if (file.OpenError() == ENOENT) {
            return std::nullopt;
        }
        throw Failure("The journal " + path.string() +
                      " cannot be read: " + SystemFileError(file.OpenError()).what());
    }
    const std::optional<FileStatus> status = file.Status();
    if (!status || !status->regular || status->size > kJournalLimit) {
        throw NotAJournal(path);
    }
    std::istringstream text(ReadBytesAt(file, 0, status->size));
    std::string header;
    std::string lastBytes;
    RewriteJournal journal;
    std::string logKey;
    std::getline(text, header);
    // Reads one key and its value; the keys must come in the order WriteJournal gives them. An
    // unreadable number fails the stream, and so the field.
    const auto field = [&text](const char* key, auto& value) {
        std::string name;
        return static_cast<bool>(text >> name >> value) && name == key;
    };
    // getline drops the line end that kJournalHeader includes. The get() at the end takes exactly
    // one space after "log", so a path that begins with spaces keeps them.
    if (header + "\n" != kJournalHeader || !field("device", journal.identity.device) ||
        !field("inode", journal.identity.inode) ||
        !field("source-device", journal.sourceIdentity.device) ||
        !field("source-inode", journal.sourceIdentity.inode) ||
        !field("log-size", journal.logSize) || !field("new-size", journal.newSize) ||
        !field("last-bytes", lastBytes) || !(text >> logKey) || logKey != "log" ||
        text.get() != ' ') {
        throw NotAJournal(path);
    }
    const std::optional<std::string> bytes = FromHex(lastBytes == "-" ? "" : lastBytes);
    std::string logPath{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
    if (!bytes || logPath.empty() || journal.newSize > journal.logSize) {
        throw NotAJournal(path);
    }
    journal.lastBytes = *bytes;
    journal.log = logPath;
    return journal;
}

bool RewriteInPlace(FileHandle& log, const std::filesystem::path& logPath, FileHandle& source,
                    const std::filesystem::path& sourcePath, std::uint64_t sourceKeep,
                    std::uint64_t logFrom, const FileFaults& faults) {
    // The result has sourceKeep + (logSize - logFrom) bytes, more than logSize exactly when
    // sourceKeep > logFrom. With 700 kept, logFrom 600 and a log of 650, it would be 750.
    if (sourceKeep > logFrom) {
        return false;
    }
    const std::optional<FileStatus> status = log.Status();
    const std::optional<FileStatus> sourceStatus = source.Status();
    if (!status || !sourceStatus || status->size < logFrom) {
        throw Failure("The modem log changed during the analysis");
    }
    // Also drops what an earlier, interrupted try appended to the source, so that the log's tail
    // does not get in twice.
    source.Truncate(sourceKeep);
    const std::uint64_t logSize = CopyBytesFrom(
        log, logFrom,
        [&source](const char* bytes, std::size_t count) { source.Append(bytes, count); });
    // The source must be on disk before the journal that points to it; otherwise a power failure
    // could leave a journal whose source is incomplete.
    source.Sync();
    RewriteJournal journal{logPath,
                           status->identity,
                           sourceStatus->identity,
                           logSize,
                           sourceKeep + (logSize - logFrom),
                           {}};
    // The bytes kept must lie at or after newSize, where the overwrite does not reach. For sizes
    // 1000 and 600 they are 744 to 999; for equal sizes there are none.
    const std::uint64_t kept = std::min(kLastBytes, journal.logSize - journal.newSize);
    journal.lastBytes = ReadBytesAt(log, journal.logSize - kept, kept);
    const std::filesystem::path journalPath = JournalPathFor(sourcePath);
    WriteJournal(journalPath, journal, faults);
    try {
        CopyBytesFrom(
            source, 0,
            [&log, offset = std::uint64_t{0}](const char* bytes, std::size_t count) mutable {
                log.WriteAt(offset, bytes, count);
                offset += count;
            });
        // The journal may go only once the log's new content and its new length are both synced.
        // Erased sooner, it could leave a half-written log that no start would finish.
        log.Sync();
        log.Truncate(journal.newSize);
        log.Sync();
        EraseFile(journalPath, faults);
        // A journal that came back after a power failure would hold on to an erased source.
        SyncDirectoryOf(journalPath);
    } catch (const InOutError& error) {
        throw RewriteInterrupted(std::string("The modemlog could not be rewritten: ") +
                                 error.what() + ". The next start finishes it from the tempfile " +
                                 sourcePath.string() + ".");
    }
    return true;
}

// Take logSize 1000 and newSize 600. A log of 1040 bytes whose recorded last bytes still end at
// 1000 was not cut, so the appended bytes begin at 1000. If they differ, the log was cut to 600
// and has grown since, so they begin at 600. Below 600 the log fits no step of the rewrite.
std::optional<std::uint64_t> AppendedSince(const FileHandle& log, const RewriteJournal& journal) {
    const std::optional<FileStatus> status = log.Status();
    if (!status || status->size < journal.newSize) {
        return std::nullopt;
    }
    if (status->size < journal.logSize) {
        return journal.newSize;  // cut already
    }
    const std::uint64_t kept = journal.lastBytes.size();
    const bool uncut = ReadBytesAt(log, journal.logSize - kept, kept) == journal.lastBytes;
    return uncut ? journal.logSize : journal.newSize;
}

}  // namespace quorvel
