#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/log_chunking.h"
#include "analysis/token_search.h"
#include "platform/page_buffer.h"
#include "platform/text_file.h"
#include "platform/text_written_behind.h"

namespace quorvel {

// A line of the log as NextLine gives it (at most `keep` characters), with the index of the
// first token found in it (TokenSearch::kNotFound when there is none, or no tokens are given).
struct MarkedLine {
    std::string_view text;
    std::uint64_t offset = 0;  // where the line starts in the file
    // 32 bits, as the repeats: the chunks in flight hold thousands of marked lines.
    std::uint32_t token = TokenSearch::kNotFound;
    // The lines right after it that are the same text without a token, and so have the same
    // effect once more each: a log of broken lines repeats one line millions of times.
    std::uint32_t repeats = 0;
};

// Where MarkedLines writes the lines with a token: a chunk's lines at a time, each ending in
// TextFile::kLineEnd, in log order, on the reader's thread.
class TokenLinesSink {
public:
    virtual void Write(std::string_view lines) = 0;

protected:
    ~TokenLinesSink() = default;
};

// Work on each chunk's marked lines where they are marked, on the threads beside the reader
// (or on the reader when it marks them itself), for the reader to find when it reaches them.
// Its results must depend on nothing but the lines: the reader checks them before it uses them.
class MarkedLinesHook {
public:
    // Before any chunk is marked: chunks are kept in `slots` places, reused in turn.
    virtual void Prepare(std::size_t slots) = 0;
    // The lines of one round of the chunk kept at `slot`, as Next will give them; replaces what
    // the slot held. No other call for the same slot runs at the same time, and the reader
    // reads its results only once it is given the first of these lines.
    virtual void Marked(std::size_t slot, std::span<const MarkedLine> lines) = 0;

protected:
    ~MarkedLinesHook() = default;
};

// Reads a text file from its start to its end or its first 0x1A, by the line rules of
// TextFile, and gives in log order every line that its reader has to look at. A line is left out
// only when no token is found in it and ParseLine would change nothing on it that the line
// before has not set already: its date text is the one of the line before, a valid date of
// digits, and its hour and minute are two digits each. A line without a token that is the
// same as the line right before it, which was given, is counted in that line's `repeats`
// instead. The first line of each chunk is always given. The rule and the layout it reads are
// those of the parser, in analysis/internal/line_layout.h.
//
// The chunks are read with ReadAt and marked on other threads, many lines ahead of the reader,
// so that the reader handles only the few lines that matter. Errors reach the reader in log
// order: a read that fails throws InOutError from Next after the lines before it were given.
class MarkedLines {
public:
    // `tokens` (or null) must outlive the object; `log` is open for reading at its start. Each
    // line is kept to `keep` characters, a few dozen: every chunk reads as many bytes beyond
    // its end. With `tokenLinesTo` (outliving the object), every line with a token is written to
    // it as WriteLine writes it, in log order: the threads gather the lines of a chunk, and the
    // reader writes them once it has been given them all. When the reader fails on a line and
    // leaves by an exception, the token lines of the lines given before it are written, as a
    // reading line by line would have written them by then (a failing read finds them written).
    // With `hook` (outliving the object), every round of marked lines is handed to it first.
    MarkedLines(TextFile& log, const TokenSearch* tokens, std::size_t keep,
                const LogChunking& chunking = {}, TokenLinesSink* tokenLinesTo = nullptr,
                MarkedLinesHook* hook = nullptr);
    MarkedLines(const MarkedLines&) = delete;
    MarkedLines& operator=(const MarkedLines&) = delete;
    ~MarkedLines();

    // The next line to look at, its text valid until the next call; false after the last one,
    // when the threads have stopped and the file is the caller's again.
    bool Next(MarkedLine& line) {
        const std::vector<MarkedLine>& lines = current_->lines;
        if (next_ < lines.size()) [[likely]] {
            // A thread beside wrote the lines: fetch ahead what the reader will look at next.
            if (next_ + kFetchAhead < lines.size()) {
                __builtin_prefetch(lines[next_ + kFetchAhead].text.data());
            }
            line = lines[next_++];
            return true;
        }
        return NextChunk(line);
    }

    // The line Next gave last, as the hook saw it: its chunk's slot and its index in the round.
    std::size_t Slot() const { return static_cast<std::size_t>(current_ - chunks_.data()); }
    std::size_t Index() const { return next_ - 1; }

    // Where the lines ended: the file's end as it was read, or the 0x1A that ended them.
    std::uint64_t End() const { return end_; }
    // Where the last line of the file starts, given or not; 0 when there is none.
    std::uint64_t LastLineStart() const { return lastLineStart_; }

private:
    static constexpr std::size_t kFetchAhead = 8;

    struct Chunk {
        std::uint64_t index = 0;
        PageBuffer bytes;
        std::vector<MarkedLine> lines;
        std::string tokenLines;         // of `lines`, as WriteLine writes them, for tokenLinesTo_
        TokenSearch::Marks tokenMarks;  // of the bytes read, when there are tokens
        std::size_t size = 0;           // bytes read from the chunk's start, its overlap included
        bool fileEnded = false;         // the read ended at the file's end
        // Where marking goes on once `lines` are taken: each round keeps only so many lines.
        std::optional<std::size_t> resume;
        std::optional<std::uint64_t> end;  // the log ended inside this chunk, at this offset
        std::optional<std::uint64_t> lastLineStart;  // of the lines that start in the chunk
        std::exception_ptr failure;  // of a thread's read or marking, for the reader
        bool marked = false;
    };

    bool NextChunk(MarkedLine& line);
    // Reads chunk `index` into `chunk` and marks its first lines.
    void Read(Chunk& chunk, std::uint64_t index) const;
    // Marks the lines that start from `from` on, as many as one round keeps, and hands them to
    // the hook.
    void MarkFrom(Chunk& chunk, std::size_t from) const;
    void MarkRound(Chunk& chunk, std::size_t from) const;
    // Writes the current chunk's token lines from where the last write ended up to `upTo`.
    void WriteTokenLines(std::size_t upTo);
    // Writes the token lines of the lines given before the last one, where that one failed.
    void WriteTokenLinesBeforeLast();
    Chunk& Await(std::uint64_t index);
    void Release();
    void Work();
    // Whether a slot is free for the next chunk, or the threads are to stop.
    bool RoomForWork() const { return stopping_ || claimed_ < released_ + chunks_.size(); }
    // Waits a moment for RoomForWork, without the lock.
    void SpinForRoom();
    void Stop();

    TextFile& log_;
    const TokenSearch* tokens_;
    std::size_t keep_;
    std::size_t chunkBytes_;
    std::size_t overlap_;  // bytes read past a chunk for its last line
    TokenLinesSink* tokenLinesTo_;
    // Writes the token lines of whole chunks while the reader goes on, when there are threads.
    std::optional<TextWrittenBehind> tokenLinesBehind_;
    MarkedLinesHook* hook_;
    std::vector<Chunk> chunks_;
    Chunk none_;  // before the first chunk
    Chunk* current_ = &none_;
    std::uint64_t reading_ = 0;  // the index of the next chunk to give lines from
    std::size_t next_ = 0;
    std::size_t tokenLinesWritten_ = 0;  // bytes of the current chunk's tokenLines
    std::uint64_t end_ = 0;
    std::uint64_t lastLineStart_ = 0;
    bool finished_ = false;
    int uncaughtAtStart_ = std::uncaught_exceptions();

    // Threads claim chunks in order, at most chunks_.size() ahead of the reader.
    std::mutex mutex_;
    std::condition_variable roomForWork_;  // a slot was released, or stopping
    std::condition_variable chunkMarked_;  // the chunk the reader waits for is marked
    // Changed under the mutex; read without it by a thread waiting a moment for a free slot.
    std::atomic<std::uint64_t> claimed_ = 0;   // chunks handed to a thread so far
    std::atomic<std::uint64_t> released_ = 0;  // chunks the reader is done with
    std::atomic<bool> stopping_ = false;
    std::atomic<std::uint64_t> spinning_ = 0;  // threads in SpinForRoom
    std::vector<std::thread> threads_;
};

}  // namespace quorvel
