/*
 * Looks up and edits INI text as bytes in memory, and carries the result to and from disk.
 * LineCursor cuts the content into lines with their offsets, Parse classifies each, and the
 * lookups and WithProfileValue follow along, tracking whether the current section matches. The
 * views passed between them point into the caller's content, which must outlive them.
 * WriteProfileString builds the complete new text before it changes anything on disk, then
 * replaces the file or, failing room for a new one in its folder, rewrites it in place.
 */
#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/failure.h"
#include "platform/file_handle.h"
#include "platform/file_replacement.h"

namespace quorvel {

namespace {

constexpr std::size_t kMaxValueLength = 1023;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Folds A to Z only, whatever the locale; other bytes, those of UTF-8 letters included, must match
// exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string Capped(std::string_view value) { return std::string(value.substr(0, kMaxValueLength)); }

// The offsets let an edit cut out or insert whole lines. In "a\r\nb" the first line has text "a",
// begin 0, end 3; the last has begin 3 and end 4, with no line end to skip.
struct Line {
    std::string_view text;  // without its line end
    std::size_t begin = 0;
    std::size_t end = 0;  // after its line end
};

// Hands out the lines in order. A line end at the very end of the content starts no further empty
// line, and empty content gives none.
class LineCursor {
public:
    explicit LineCursor(std::string_view content)
        : content_(content),
          offset_(content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

    bool Next(Line& line) {
        if (offset_ >= content_.size()) {
            return false;
        }
        const std::size_t stop = content_.find_first_of("\r\n", offset_);
        const std::size_t textEnd = stop == std::string_view::npos ? content_.size() : stop;
        std::size_t end = textEnd;
        if (stop != std::string_view::npos) {
            // compare clamps at the end of the content, so a CR as the last byte counts as a line
            // end of one byte.
            end += content_.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        }
        line = {content_.substr(offset_, textEnd - offset_), offset_, end};
        offset_ = end;
        return true;
    }

private:
    std::string_view content_;
    std::size_t offset_;
};

enum class LineKind { Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// A semicolon starts a comment only as the first non-blank character; later in a line it belongs
// to the value. The first '=' splits, so "a = b=c" gives name "a" and value "b=c".
ParsedLine Parse(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';') {
        return {};
    }
    if (trimmed.front() == '[') {
        const std::string_view inner = trimmed.substr(1);
        // Without a closing bracket find gives npos and the name runs to the end of the line; text
        // after the bracket is ignored.
        return {LineKind::Section, Trim(inner.substr(0, inner.find(']'))), {}};
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {LineKind::Key, Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Takes off one pair only. Parse has already trimmed outside the quotes, so blanks inside them
// survive. The size test keeps a lone quotation mark from serving as both ends.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// What completes the line that ends at `position` before another line can follow it.
std::string_view LineEndBefore(std::string_view content, std::size_t position) {
    // Nothing is needed at the start, after a lone byte-order mark or after LF. A last line "k=1"
    // gets CR LF, and one that ends in CR gets just the LF that completes the pair.
    if (position == 0 || content[position - 1] == '\n' ||
        (position == kByteOrderMark.size() && content.starts_with(kByteOrderMark))) {
        return "";
    }
    return content[position - 1] == '\r' ? "\n" : "\r\n";
}

std::string NameOf(const std::filesystem::path& file) { return file.filename().string(); }

// lstat looks at the link itself, so a link to nowhere is not missing. Errors other than ENOENT
// also count as not missing, which makes WriteProfileString refuse instead of starting from empty
// text.
bool IsMissing(const std::filesystem::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) != 0 && errno == ENOENT;
}

bool IsWritable(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// Whether a new file can be made beside `file`, where the replacement is written first.
bool FolderTakesNewFiles(const std::filesystem::path& file) {
    std::error_code error;
    // Follows links, so that the folder tested is the one holding the real file. If that fails,
    // the path is used as given, and a bare file name means the current directory.
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    const std::filesystem::path folder = (error ? file : target).parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, since retrying it could loop forever.
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// For a writable file in a folder that takes no new file. The room is taken before the first
// byte changes, so that a full disk refuses the write and leaves the file as it was.
bool RewriteInPlace(const std::filesystem::path& file, std::string_view bytes) {
    // Opened without O_TRUNC: the old content must survive until the room is secured.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    const auto size = static_cast<off_t>(bytes.size());
    bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (written && size > status.st_size) {
        const int room = ::posix_fallocate(fd, 0, size);
        // posix_fallocate returns its error instead of setting errno. The two codes let through
        // are taken to mean that room cannot be reserved here, and the write goes on without it.
        written = room == 0 || room == EOPNOTSUPP || room == EINVAL;
    }
    // The cut comes after the write: 80 bytes over a 100-byte file leave 20 old ones at the end
    // until ftruncate. fsync comes last to cover both.
    written = written && WriteAll(fd, bytes) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failure.
    return ::close(fd) == 0 && written;
}

}  // namespace

// The first match wins, and a section that appears again is searched too. Keys before any section
// line never match. "KEY=" gives an empty string, not nullopt, so the default does not apply.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key) {
    LineCursor lines(content);
    Line line;
    bool inSection = false;
    while (lines.Next(line)) {
        const ParsedLine parsed = Parse(line.text);
        if (parsed.kind == LineKind::Section) {
            inSection = SameName(parsed.name, section);
        } else if (parsed.kind == LineKind::Key && inSection && SameName(parsed.name, key)) {
            return Capped(Unquoted(parsed.value));
        }
    }
    return std::nullopt;
}

bool HasProfileSection(std::string_view content, std::string_view section) {
    LineCursor lines(content);
    Line line;
    while (lines.Next(line)) {
        const ParsedLine parsed = Parse(line.text);
        if (parsed.kind == LineKind::Section && SameName(parsed.name, section)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> WithProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key, std::string_view value) {
    // A line break would turn one written line into several and could open another section.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        return std::nullopt;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value) + "\r\n";
    LineCursor lines(content);
    Line line;
    bool inSection = false;
    bool inFirstSection = false;
    bool sectionSeen = false;
    std::optional<std::size_t> insertAt;  // after the last non-blank line of the first section
    while (lines.Next(line)) {
        const ParsedLine parsed = Parse(line.text);
        if (parsed.kind == LineKind::Section) {
            inSection = SameName(parsed.name, section);
            // Only the first of several sections of this name takes a new key, but the scan goes
            // on, because an existing key in a later one is replaced there.
            inFirstSection = inSection && !sectionSeen;
            if (inFirstSection) {
                sectionSeen = true;
                insertAt = line.end;
            }
        } else if (parsed.kind == LineKind::Key && inSection && SameName(parsed.name, key)) {
            // The whole line goes, with its old spacing, spelling of the key and line end.
            return std::string(content.substr(0, line.begin)) + keyLine +
                   std::string(content.substr(line.end));
        } else if (inFirstSection && !Trim(line.text).empty()) {
            // Blank lines do not move the point: in "[A]\r\nx=1\r\n\r\n[B]\r\n" a new key for A
            // goes in at offset 10, before the blank line that sets off [B].
            insertAt = line.end;
        }
    }
    std::string result(content);
    if (insertAt) {
        result.insert(*insertAt, std::string(LineEndBefore(content, *insertAt)) + keyLine);
    } else {
        result += LineEndBefore(content, content.size());
        result += "[" + std::string(section) + "]\r\n" + keyLine;
    }
    return result;
}

std::optional<std::string> ReadProfileFile(const std::filesystem::path& file,
                                           const FileFaults& faults) {
    const FileHandle handle(file, FileHandle::Access::Read, faults);
    const std::optional<FileStatus> status = handle.Status();
    if (!status) {
        return std::nullopt;
    }
    // Tested before the first read, which could wait on a pipe.
    if (status->pipeOrSocket) {
        throw Failure("The settings file " + NameOf(file) + " is a pipe or socket, not a file");
    }
    std::string content;
    try {
        std::array<char, 65536> buffer;
        for (;;) {
            const std::size_t count = handle.ReadAt(content.size(), buffer.data(), buffer.size());
            if (count == 0) {
                return content;
            }
            content.append(buffer.data(), count);
            // Checked after each block, so at most one buffer beyond the limit is held; a file of
            // exactly the limit passes.
            if (content.size() > kMaxProfileFileSize) {
                throw Failure("The settings file " + NameOf(file) +
                              " is larger than 1 MB and is not read");
            }
        }
    } catch (const InOutError&) {
        return std::nullopt;
    }
}

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              const FileFaults& faults) {
    return ProfileValueOr(ReadProfileFile(file, faults), section, key, defaultValue);
}

std::string ProfileValueOr(const std::optional<std::string>& content, std::string_view section,
                           std::string_view key, std::string_view defaultValue) {
    if (content) {
        if (std::optional<std::string> value = FindProfileValue(*content, section, key)) {
            return *value;
        }
    }
    // The default is capped like a stored value but keeps its quotation marks and blanks.
    return Capped(defaultValue);
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value, const FileFaults& faults) {
    // Devices, FIFOs and directories are never replaced by a file.
    if (const std::optional<FileStatus> status = StatusOfPath(file); status && !status->regular) {
        return false;
    }
    std::optional<std::string> content;
    try {
        content = ReadProfileFile(file, faults);
    } catch (const Failure&) {
        return false;
    }
    if (!content) {
        // A file that is there but cannot be read must not be rewritten from nothing.
        if (!IsMissing(file)) {
            return false;
        }
        // Empty text makes WithProfileValue append the section and key as the file's whole
        // content.
        content.emplace();
    }
    const std::optional<std::string> updated = WithProfileValue(*content, section, key, value);
    if (!updated) {
        return false;
    }
    if (!IsMissing(file)) {
        // A read-only file is the user's refusal, which a rename would pass by.
        if (!IsWritable(file)) {
            return false;
        }
        if (!FolderTakesNewFiles(file)) {
            return RewriteInPlace(file, *updated);
        }
    }
    try {
        FileReplacement replacement(file, faults);
        replacement.WriteBytes(*updated);
        replacement.Commit();
    } catch (const InOutError&) {
        return false;
    }
    return true;
}

}  // namespace quorvel
