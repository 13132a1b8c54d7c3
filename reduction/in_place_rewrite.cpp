/*
 * Overwrites a log with content that is no longer than the log, in steps a later run can pick up.
 * RewriteInPlace completes the source file, marks the log through a file attribute, writes the
 * journal, and then copies the source over the log, cuts the log and clears up. After a crash,
 * MarkOf and ReadJournal tell what was under way, and AppendedSince tells which log bytes came
 * later, so that the caller can run RewriteInPlace again from the same source. The order of the
 * syncs is what makes these records reliable.
 */
#include "reduction/in_place_rewrite.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sstream>

#include "platform/file_replacement.h"
#include "platform/file_trust.h"
#include "platform/text_file.h"
#include "reduction/log_tail.h"

namespace quorvel {

namespace {

constexpr const char* kMarkName = "user.quorvel.rewrite";
constexpr std::string_view kJournalHeader = "quorvel log rewrite 1\n";
constexpr std::uint64_t kLastBytes = 256;
// A journal is a few lines; anything much larger is not one.
constexpr std::uint64_t kJournalLimit = 65536;
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string Hex(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += kHexDigits[value >> 4];
        text += kHexDigits[value & 15];
    }
    return text;
}

// Accepts what Hex writes, so lowercase digits only: "0a" gives one byte of value 10, while "0A"
// or an odd length gives nothing. An empty text gives empty bytes.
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
    // ReadJournal expects the fields in this order. The path goes last and without a line end,
    // because everything after "log " is read back as the path. Empty lastBytes become "-", since
    // >> would skip an empty value and take the next word instead.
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
    return Failure("The file " + path.string() +
                   " is not a journal of a modemlog reduction of this user, so it is ignored.");
}

// Marks the log as being rewritten by this user, with the journal that tells how.
void Mark(FileHandle& log, const std::filesystem::path& journal) {
    // The user number comes first because MarkOf splits at the first blank; blanks within the path
    // then do no harm.
    log.SetAttribute(kMarkName, std::to_string(ThisUser()) + " " + journal.string());
    log.Sync();
}

}  // namespace

RewritePlaces RewritePlacesFor(const std::filesystem::path& stateDirectory, FileIdentity log) {
    // Device 8 and inode 42 give "rewrite-8-42" and "rewrite-8-42.source".
    const std::string key =
        "rewrite-" + std::to_string(log.device) + "-" + std::to_string(log.inode);
    return {stateDirectory / key, stateDirectory / (key + ".source")};
}

RewritePlaces LegacyRewritePlacesFor(const std::filesystem::path& temp) {
    std::filesystem::path journal = temp;
    // += lengthens the file name itself, where / would treat temp as a folder.
    journal += ".rewrite";
    return {journal, temp};
}

void Unmark(FileHandle& log) { log.RemoveAttribute(kMarkName); }

std::optional<RewriteMark> MarkOf(const FileHandle& log) {
    const std::optional<std::string> value = log.Attribute(kMarkName);
    if (!value) {
        return std::nullopt;
    }
    RewriteMark mark;
    const std::size_t blank = value->find(' ');
    try {
        // Without a blank, substr takes the whole value and the journal path stays empty. Text
        // that is no number and a number too large both arrive as a logic_error.
        mark.user = static_cast<unsigned>(std::stoul(value->substr(0, blank)));
    } catch (const std::logic_error&) {
        mark.user = static_cast<unsigned>(-1);  // nobody's: the log is not whole all the same
    }
    if (blank != std::string::npos) {
        mark.journal = value->substr(blank + 1);
    }
    return mark;
}

std::optional<RewriteJournal> ReadJournal(const std::filesystem::path& path) {
    FileHandle file(path, FileHandle::Access::Read, NoFileFaults(), FileHandle::Links::Refuse);
    if (!file.IsOpen()) {
        if (file.OpenError() == ENOENT) {
            return std::nullopt;
        }
        throw Failure("The journal " + path.string() +
                      " cannot be read: " + SystemFileError(file.OpenError()).what());
    }
    const std::optional<FileStatus> status = file.Status();
    // The size is checked before the content is read, so a huge file under this name is not loaded
    // into memory.
    if (!status || !status->regular || status->size > kJournalLimit || !IsOwnFile(*status)) {
        throw NotAJournal(path);
    }
    std::istringstream text(ReadBytesAt(file, 0, status->size));
    std::string header;
    std::string lastBytes;
    RewriteJournal journal;
    std::string logKey;
    std::getline(text, header);
    // Reads one name and its value, and fails when the name is not the expected one, so fields
    // that are missing or out of order are refused.
    const auto field = [&text](const char* key, auto& value) {
        std::string name;
        return static_cast<bool>(text >> name >> value) && name == key;
    };
    // The || chain reads from the stream as it goes, so its order must match WriteJournal. The
    // final get() takes exactly one blank, which leaves a path that itself begins with a blank
    // intact.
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
    // Stream iterators keep blanks and line ends, which >> would drop from the path.
    std::string logPath{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
    // RewriteInPlace never records a newSize above logSize, and AppendedSince relies on that order
    // when it compares sizes.
    if (!bytes || logPath.empty() || journal.newSize > journal.logSize) {
        throw NotAJournal(path);
    }
    journal.lastBytes = *bytes;
    journal.log = logPath;
    return journal;
}

RewriteResult RewriteInPlace(FileHandle& log, const std::filesystem::path& logPath,
                             FileHandle& source, const RewritePlaces& places,
                             std::uint64_t sourceKeep, std::uint64_t logFrom,
                             const FileFaults& faults) {
    // The result is sourceKeep bytes plus the log from logFrom on, so it outgrows the log exactly
    // when sourceKeep exceeds logFrom. Equal values pass and leave the size as it was.
    if (sourceKeep > logFrom) {
        return RewriteResult::WouldGrow;
    }
    const std::optional<FileStatus> status = log.Status();
    const std::optional<FileStatus> sourceStatus = source.Status();
    if (!status || !sourceStatus || status->size < logFrom) {
        throw Failure("The modem log changed during the analysis");
    }
    source.Truncate(sourceKeep);
    // The returned end serves as the log's size from here on, rather than the size in status, so
    // that the journal matches what was copied.
    const std::uint64_t logSize = CopyBytesFrom(
        log, logFrom,
        [&source](const char* bytes, std::size_t count) { source.Append(bytes, count); });
    // The source must be on disk before a journal refers to it, as a later run restores the log
    // from it.
    source.Sync();
    RewriteJournal journal{std::filesystem::absolute(logPath),
                           status->identity,
                           sourceStatus->identity,
                           logSize,
                           sourceKeep + (logSize - logFrom),
                           {}};
    // Limited to the part beyond newSize, which the overwriting does not touch. With logSize 1000
    // and newSize 900 the last 100 bytes are kept; with newSize 400 it is 256, from offset 744 on.
    // Equal sizes leave nothing to keep.
    const std::uint64_t kept = std::min(kLastBytes, journal.logSize - journal.newSize);
    journal.lastBytes = ReadBytesAt(log, journal.logSize - kept, kept);
    // Asked before the mark is set, so giving up here changes nothing on the log.
    if (!log.LeaseHeldSafely()) {
        return RewriteResult::LeaseBroken;
    }
    // Marked before the journal exists: a mark without a journal tells of a run that ended
    // before it overwrote anything.
    try {
        Mark(log, places.journal);
    } catch (const InOutError&) {
        return RewriteResult::Unmarkable;
    }
    try {
        WriteJournal(places.journal, journal, faults);
    } catch (const InOutError&) {
        log.RemoveAttribute(kMarkName);
        throw;
    }
    const auto interrupted = [&places](const std::string& why) {
        return RewriteInterrupted("The modemlog could not be rewritten: " + why +
                                  ". The next start finishes it from " + places.source.string() +
                                  ".");
    };
    // From here on the log may be partly overwritten, so an InOutError is turned into
    // RewriteInterrupted, which tells the caller that the source is still needed.
    try {
        CopyBytesFrom(source, 0,
                      [&log, &interrupted, offset = std::uint64_t{0}](const char* bytes,
                                                                      std::size_t count) mutable {
                          // Asked again before each block, so that an opener does not have to wait
                          // for the whole copy.
                          if (!log.LeaseHeldSafely()) {
                              throw interrupted("another program opened it meanwhile");
                          }
                          log.WriteAt(offset, bytes, count);
                          offset += count;
                      });
        log.Sync();
        // What an opener appends once it may goes behind the old end; a cut now would lose it.
        if (!log.LeaseHeldSafely()) {
            throw interrupted("another program opened it meanwhile");
        }
        log.Truncate(journal.newSize);
        // The new content and the cut must be on disk before the mark goes; otherwise a crash
        // could leave an unfinished log that looks whole.
        log.Sync();
        // The mark goes before the journal. A crash in between leaves a journal without a mark,
        // which SettleInterruptedRewrite removes as finished when it lies under the log's key.
        log.RemoveAttribute(kMarkName);
        log.Sync();
        EraseFile(places.journal, faults);
        // A journal that came back after a power failure would hold on to an erased source.
        SyncDirectoryOf(places.journal);
        EraseFile(places.source, faults);
    } catch (const InOutError& error) {
        throw interrupted(error.what());
    }
    return RewriteResult::Rewritten;
}

std::optional<std::uint64_t> AppendedSince(const FileHandle& log, const RewriteJournal& journal) {
    const std::optional<FileStatus> status = log.Status();
    // Neither the overwriting nor the cut makes the log shorter than newSize, so something else
    // changed it.
    if (!status || status->size < journal.newSize) {
        return std::nullopt;
    }
    // Before the cut the log is at least logSize long. With logSize 1000 and newSize 400, a size
    // of 700 means that it was cut and 300 bytes were appended from 400 on.
    if (status->size < journal.logSize) {
        return journal.newSize;  // cut already
    }
    const std::uint64_t kept = journal.lastBytes.size();
    // At logSize or beyond, the size alone cannot tell an uncut log from one that was cut and has
    // grown again. In the same example, a size of 1050 means 50 appended bytes from 1000 on if the
    // old last bytes are still in place, and 650 from 400 on if not.
    const bool uncut = ReadBytesAt(log, journal.logSize - kept, kept) == journal.lastBytes;
    return uncut ? journal.logSize : journal.newSize;
}

}  // namespace quorvel
