#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/call_records.h"
#include "platform/cache_line.h"
#include "platform/date.h"

namespace quorvel {

// Records packed for their way to another thread, with copies of their date texts. Each cache
// line of the batch that one thread writes and the other reads costs the writing thread a trip
// of that line between the cores, so the records go as a stream of bytes that holds what tells
// one record from the one before: a date once for a run of records with the same one (a log
// gives them day by day), a price once for a run of equal ones, small numbers in a byte. Each
// batch has cache lines of its own, as one thread fills it while the other empties the next.
class alignas(kCacheLineBytes) RecordBatch {
public:
    void Add(const CountedLine& line);
    void Add(const PricedCall& call);
    std::size_t Size() const { return records_; }
    bool Empty() const { return records_ == 0; }
    // Hands the records on to `sink` in the order they came, each with its own date text.
    void HandTo(CallRecordSink& sink) const;
    void Clear();

private:
    // Out of line, so that the common case keeps few registers.
    [[gnu::noinline]] void AddInFull(const CountedLine& line);
    // Room for one more record, beside `extra` bytes of date text; gives where it goes.
    std::uint8_t* Room(std::size_t extra);
    void Grow(std::size_t wanted);
    // Writes `when` as the record's date unless the record before had it; gives the kind
    // byte's date flag.
    std::uint8_t PutDate(const RecordDate& when, std::uint8_t*& at);
    bool SameDateAsLast(const RecordDate& when) const;
    std::uint8_t* PutNewDate(const RecordDate& when, std::uint8_t* at);

    std::unique_ptr<std::uint8_t[]> bytes_;  // the records, kept allocated between batches
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t records_ = 0;
    // What the records so far leave for the next one to repeat.
    bool anyDate_ = false;
    std::string lastDateText_;
    std::optional<DateValue> lastDate_;
    DateValue lastCountedOn_ = 0.0;
    std::optional<double> lastLinePrice_[2];  // of a dial, of a connection
    std::optional<double> lastCallDialPrice_;
};

}  // namespace quorvel
