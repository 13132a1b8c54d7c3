#include "analysis/marked_lines.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/date_field.h"
#include "analysis/internal/line_layout.h"
#include "platform/interruption.h"

namespace quorvel {

namespace {

using text_file_detail::kEndOfFileByte;

// A chunk's bytes start one page into its buffer. The byte before them, which tells whether a
// line starts at the chunk's first byte, is read with them: the kernel copies fastest when the
// buffer and the file offset lie alike within a page.
constexpr std::size_t kLead = 4096;
// Bit i set when p[i] is a CR, LF or 0x1A, for the 64 bytes from `p`.
inline std::uint64_t LineStopMask(const char* p) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(kEndOfFileByte);
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                         _mm_cmpeq_epi8(bytes, eof));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        if (p[i] == '\r' || p[i] == '\n' || p[i] == kEndOfFileByte) {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
#endif
}

// Loads of LineStopMask past the bytes read.
constexpr std::size_t kMaskBytes = 64;
// Free slots for which the reader wakes a marking thread.
constexpr std::uint64_t kFreeSlotsToWake = 3;
// How long a marking thread without a free slot waits for the reader to release one before it
// sleeps: a release comes every hundred microseconds or so, and each thread the reader has to
// wake costs it a system call that is dear on a busy machine.
constexpr std::chrono::microseconds kSpinForRoom{50};
// Lines one round of marking keeps, so that a chunk of very short lines stays small.
constexpr std::size_t kLinesPerRound = 8192;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The reader holds the lock only for a moment; a thread that sleeps on it costs the reader a
// wake-up when it lets go.
void LockSpinning(std::unique_lock<std::mutex>& lock) {
    constexpr int kTries = 1000;
    for (int i = 0; i < kTries; ++i) {
        if (lock.try_lock()) {
            return;
        }
        Pause();
    }
    lock.lock();
}

// Finds the CRs, LFs and 0x1As of bytes[0, size) from left to right, 64 bytes at a time, so
// that the many short lines of a block share one look at it. Zeros follow the bytes for the
// vector loads.
class StopFinder {
public:
    StopFinder(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The first stop at or after `from`, or `size`; `from` never goes back.
    std::size_t Next(std::size_t from) {
        if (loaded_ && from >= block_ && from < block_ + kMaskBytes) {
            const std::uint64_t later = stops_ & (~std::uint64_t{0} << (from - block_));
            if (later != 0) {
                return block_ + static_cast<std::size_t>(__builtin_ctzll(later));
            }
            from = block_ + kMaskBytes;
        }
        loaded_ = true;
        for (block_ = from; block_ < size_; block_ += kMaskBytes) {
            stops_ = LineStopMask(bytes_ + block_);
            if (size_ - block_ < kMaskBytes) {
                stops_ &= (std::uint64_t{1} << (size_ - block_)) - 1;
            }
            if (stops_ != 0) {
                return block_ + static_cast<std::size_t>(__builtin_ctzll(stops_));
            }
        }
        stops_ = 0;
        return size_;
    }

private:
    const char* bytes_;
    std::size_t size_;
    bool loaded_ = false;
    std::size_t block_ = 0;
    std::uint64_t stops_ = 0;  // of the 64 bytes from block_, once loaded_
};

}  // namespace

unsigned LogChunking::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, 8u) - 1;
}

MarkedLines::MarkedLines(TextFile& log, const TokenSearch* tokens, std::size_t keep,
                         const LogChunking& chunking, TokenLinesSink* tokenLinesTo,
                         MarkedLinesHook* hook)
    : log_(log),
      tokens_(tokens),
      keep_(keep),
      chunkBytes_(std::max<std::size_t>(chunking.chunkBytes, 1)),
      overlap_(keep + 1),
      tokenLinesTo_(tokenLinesTo),
      hook_(hook) {
    const bool threaded = chunking.threads > 0 && log.Size() >= chunking.threadedFrom;
    chunks_.resize(threaded ? chunking.threads + chunking.spareSlots : 1);
    if (hook_ != nullptr) {
        hook_->Prepare(chunks_.size());
    }
    if (!threaded) {
        return;
    }
    try {
        for (unsigned i = 0; i < chunking.threads; ++i) {
            threads_.emplace_back([this] { Work(); });
        }
        if (tokenLinesTo_ != nullptr) {
            tokenLinesBehind_.emplace(
                [sink = tokenLinesTo_](std::string_view lines) { sink->Write(lines); });
        }
    } catch (const std::system_error&) {
        // Fewer threads, or none: the reader marks what no thread takes, and writes itself.
    }
}

MarkedLines::~MarkedLines() {
    Stop();
    if (std::uncaught_exceptions() > uncaughtAtStart_) {
        try {
            WriteTokenLinesBeforeLast();
        } catch (...) {
            // The failure that ended the reading is the one its reader reports.
        }
    }
}

void MarkedLines::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    roomForWork_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void MarkedLines::Work() {
    for (;;) {
        std::uint64_t index;
        {
            std::unique_lock lock(mutex_);
            if (!RoomForWork()) {
                lock.unlock();
                SpinForRoom();
                LockSpinning(lock);
            }
            roomForWork_.wait(lock, [this] { return RoomForWork(); });
            if (stopping_) {
                return;
            }
            index = claimed_++;
        }
        Chunk& chunk = chunks_[index % chunks_.size()];
        try {
            Read(chunk, index);
        } catch (...) {
            chunk.failure = std::current_exception();
        }
        bool awaited;
        {
            const std::lock_guard lock(mutex_);
            chunk.marked = true;
            awaited = index == released_;  // the reader needs the chunk after those released
        }
        if (awaited) {
            chunkMarked_.notify_one();
        }
    }
}

void MarkedLines::SpinForRoom() {
    ++spinning_;
    const auto until = std::chrono::steady_clock::now() + kSpinForRoom;
    while (!RoomForWork() && std::chrono::steady_clock::now() < until) {
        Pause();
    }
    --spinning_;
}

MarkedLines::Chunk& MarkedLines::Await(std::uint64_t index) {
    Chunk& chunk = chunks_[index % chunks_.size()];
    if (threads_.empty()) {
        Read(chunk, index);
        return chunk;
    }
    std::unique_lock lock(mutex_);
    if (!chunk.marked && index >= claimed_) {
        // The threads sleep until a few slots are free (Release): not one has taken it yet.
        roomForWork_.notify_all();
    }
    // No thread can hold this slot for a later chunk before the reader releases it.
    chunkMarked_.wait(lock, [&chunk] { return chunk.marked; });
    return chunk;
}

void MarkedLines::Release() {
    if (threads_.empty()) {
        return;
    }
    bool wake;
    {
        const std::lock_guard lock(mutex_);
        current_->marked = false;
        ++released_;
        // Each wake-up costs the reader a system call that is dear on a busy machine: a
        // thread woken for a few free slots marks them one after the other, and a thread
        // watching for a free slot takes one without being woken.
        wake = released_ + chunks_.size() - claimed_ >= kFreeSlotsToWake + spinning_;
    }
    if (wake) {
        roomForWork_.notify_one();
    }
}

bool MarkedLines::NextChunk(MarkedLine& line) {
    while (!finished_) {
        if (current_ != &none_) {
            if (tokenLinesBehind_) {
                // Only a failing reader writes part of a chunk's lines, and then stops.
                tokenLinesBehind_->HandOver(current_->tokenLines);
            } else {
                WriteTokenLines(current_->tokenLines.size());
            }
            if (current_->lastLineStart) {
                lastLineStart_ = *current_->lastLineStart;
            }
            if (current_->resume) {
                MarkFrom(*current_, *current_->resume);
                next_ = 0;
                tokenLinesWritten_ = 0;
            } else if (current_->end) {
                if (tokenLinesBehind_) {
                    tokenLinesBehind_->Drain();
                }
                end_ = *current_->end;
                finished_ = true;
                // No thread reads the file any more once the last line is given.
                Stop();
                break;
            } else {
                Release();
                current_ = &none_;
            }
        }
        if (current_ == &none_) {
            // A signal is honoured here too: a device that never ends and never ends a line,
            // such as /dev/zero, gives the reading's progress no line to stop at.
            ThrowIfInterrupted();
            current_ = &Await(reading_++);
            next_ = 0;
            tokenLinesWritten_ = 0;
            // Faults are injected here, in log order, as the reader reaches each chunk.
            if (const int error = log_.InjectedReadError()) {
                throw SystemFileError(error);
            }
            if (current_->failure) {
                std::rethrow_exception(current_->failure);
            }
        }
        if (next_ < current_->lines.size()) {
            line = current_->lines[next_++];
            return true;
        }
    }
    return false;
}

void MarkedLines::WriteTokenLines(std::size_t upTo) {
    if (tokenLinesTo_ == nullptr || upTo <= tokenLinesWritten_) {
        return;
    }
    // Counted as written first: a write that fails is not tried again.
    const std::size_t from = std::exchange(tokenLinesWritten_, upTo);
    tokenLinesTo_->Write(std::string_view(current_->tokenLines).substr(from, upTo - from));
}

void MarkedLines::WriteTokenLinesBeforeLast() {
    // The chunks handed over come first; after a write that failed, nothing more is written.
    if (tokenLinesBehind_ && !tokenLinesBehind_->WaitUntilWritten()) {
        return;
    }
    const std::vector<MarkedLine>& lines = current_->lines;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i + 1 < next_ && i < lines.size(); ++i) {
        if (lines[i].token != TokenSearch::kNotFound) {
            bytes += lines[i].text.size() + TextFile::kLineEnd.size();
        }
    }
    WriteTokenLines(bytes);
}

void MarkedLines::Read(Chunk& chunk, std::uint64_t index) const {
    chunk.index = index;
    // A chunk that ends inside the line of the chunk before marks nothing, and must not give
    // what the slot held for an earlier chunk.
    chunk.lines.clear();
    chunk.tokenLines.clear();
    chunk.resume.reset();
    chunk.end.reset();
    chunk.lastLineStart.reset();
    chunk.failure = nullptr;
    if (!chunk.bytes) {
        chunk.bytes = MakePageBuffer(kLead + chunkBytes_ + overlap_ + kMaskBytes);
    }
    const std::uint64_t start = index * chunkBytes_;
    const std::size_t before = start > 0 ? 1 : 0;
    const std::size_t wanted = chunkBytes_ + overlap_;
    const std::size_t got =
        log_.ReadAt(start - before, chunk.bytes.get() + kLead - before, wanted + before);
    chunk.size = got > before ? got - before : 0;
    chunk.fileEnded = chunk.size < wanted;
    char* const bytes = chunk.bytes.get() + kLead;
    std::memset(bytes + chunk.size, 0, kMaskBytes);

    std::size_t first = 0;
    if (before != 0 && got > 0) {
        const char previous = bytes[-1];
        if (previous == '\r') {
            first = chunk.size > 0 && bytes[0] == '\n' ? 1 : 0;
        } else if (previous == kEndOfFileByte) {
            chunk.end = start - 1;  // the chunk before ended the log
            return;
        } else if (previous != '\n') {
            // The line of the chunk before goes on up to its terminator.
            const std::size_t stop = StopFinder(bytes, chunk.size).Next(0);
            if (stop < chunk.size && bytes[stop] == kEndOfFileByte) {
                chunk.end = start + stop;
                return;
            }
            first = stop + 1;
            if (stop + 1 < chunk.size && bytes[stop] == '\r' && bytes[stop + 1] == '\n') {
                ++first;
            }
        }
    }
    if (tokens_ != nullptr) {
        tokens_->Mark({bytes, chunk.size}, chunk.tokenMarks);
    }
    MarkFrom(chunk, first);
}

void MarkedLines::MarkFrom(Chunk& chunk, std::size_t from) const {
    MarkRound(chunk, from);
    if (hook_ != nullptr) {
        hook_->Marked(static_cast<std::size_t>(&chunk - chunks_.data()), chunk.lines);
    }
}

void MarkedLines::MarkRound(Chunk& chunk, std::size_t from) const {
    const char* const bytes = chunk.bytes.get() + kLead;
    const std::uint64_t start = chunk.index * chunkBytes_;
    const std::size_t size = chunk.size;
    // Lines that start in the chunk are its own; at the file's end, every line left.
    const std::size_t lineLimit = chunk.fileEnded ? size : std::min(size, chunkBytes_);
    chunk.lines.clear();
    chunk.tokenLines.clear();
    // Room for a chunk of nothing but token lines, which gain a byte or two of line end each,
    // so that the text does not double its room on the last few; a text handed back by
    // tokenLinesBehind_ may start without any.
    if (const std::size_t room = chunkBytes_ + chunkBytes_ / 8 + overlap_;
        tokenLinesTo_ != nullptr && chunk.tokenLines.capacity() < room) {
        chunk.tokenLines.reserve(room);
    }
    chunk.resume.reset();
    // The date text of the line before, when that line was long enough to be compared.
    std::optional<DateField> previousDate;
    bool previousPlain = false;  // that date text is a plain valid date
    // The line before was given, or counted as a repeat, and has no token.
    bool previousGivenWithoutToken = false;

    StopFinder stops(bytes, size);
    std::size_t lineStart = from;
    while (lineStart < lineLimit) {
        if (chunk.lines.size() == kLinesPerRound) {
            chunk.resume = lineStart;
            return;
        }
        const std::size_t stop = stops.Next(lineStart);
        const bool endOfFile = stop < size && bytes[stop] == kEndOfFileByte;
        if (endOfFile && stop == lineStart) {
            chunk.end = start + stop;
            return;
        }
        chunk.lastLineStart = start + lineStart;
        const std::string_view line(bytes + lineStart, std::min(stop - lineStart, keep_));
        if (previousGivenWithoutToken && chunk.lines.back().text == line &&
            chunk.lines.back().repeats < std::numeric_limits<std::uint32_t>::max()) {
            // The same text has no token either, and leaves the dates seen as they are.
            ++chunk.lines.back().repeats;
        } else {
            const std::size_t token = tokens_ != nullptr
                                          ? tokens_->FirstFoundIn(line, chunk.tokenMarks, lineStart)
                                          : TokenSearch::kNotFound;
            bool plain = false;
            if (line.size() >= kTimeFieldsEnd) {
                const bool sameDate =
                    previousDate && SameDateText(line.data(), previousDate->data());
                // The line before converted its date text when that is a plain valid one. The
                // rule compares the date text once more, which the compiler folds into the
                // comparison above.
                std::int32_t hour;
                std::int32_t minute;
                plain = sameDate && previousPlain &&
                        ParsesOnConvertedDate(line, *previousDate, hour, minute);
                if (!sameDate) {
                    previousDate = DateFieldOf(line);
                    previousPlain = IsPlainValidDate(*previousDate);
                }
            } else {
                previousDate.reset();
            }
            previousGivenWithoutToken = !plain && token == TokenSearch::kNotFound;
            if (!plain || token != TokenSearch::kNotFound) {
                chunk.lines.push_back(
                    {line, start + lineStart, static_cast<std::uint32_t>(token), 0});
                if (tokenLinesTo_ != nullptr && token != TokenSearch::kNotFound) {
                    chunk.tokenLines += line;
                    chunk.tokenLines += TextFile::kLineEnd;
                }
            }
        }
        if (endOfFile) {
            chunk.end = start + stop;
            return;
        }
        if (stop >= size) {
            // The line runs past what was read: the end of the file, or the chunk after owns
            // the next line.
            break;
        }
        lineStart = stop + 1;
        if (bytes[stop] == '\r' && lineStart < size && bytes[lineStart] == '\n') {
            ++lineStart;
        }
    }
    if (chunk.fileEnded) {
        chunk.end = start + size;
    }
}

}  // namespace quorvel
