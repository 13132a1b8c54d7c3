#include "report/record_batch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "analysis/date_field.h"
#include "platform/real48.h"

namespace quorvel {

namespace {

// The bits of a record's kind byte.
constexpr std::uint8_t kCall = 1;
constexpr std::uint8_t kConnect = 2;  // of a counted line
constexpr std::uint8_t kNewDate = 4;
// The times (and a call's minutes) fit in a byte each (in 32 bits each).
constexpr std::uint8_t kSmall = 8;
// The price differs from the last one of the kind: the dial price of a dial, a connection or
// a call.
constexpr std::uint8_t kNewPrice = 16;
constexpr std::uint8_t kUsed173 = 32;            // of a call
constexpr std::uint8_t kAddendIsDialPrice = 64;  // of a call
constexpr std::uint8_t kAddendFollows = 128;     // of a call; without either, it is 0

// The first room a batch takes: about what 8192 records of a log of calls hold.
constexpr std::size_t kFirstBytes = std::size_t{1} << 18;

// A counted line in the short form that repeats the date and the price of the one before.
constexpr std::size_t kShortLineBytes = 3;

// A record's bytes beside its date text: a call's, the largest, in full.
constexpr std::size_t kLargestRecord = 1 + sizeof(std::size_t) + 1 + 2 * sizeof(double) + 4 * 4 +
                                       3 * 8 + 2 * sizeof(double) + 2 * sizeof(Real48);

// Told apart by their bits, as a sink may tell 0 from -0.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameValue(const std::optional<double>& a, double b) { return a && SameBits(*a, b); }

bool SameDate(const std::optional<DateValue>& a, const std::optional<DateValue>& b) {
    return a.has_value() == b.has_value() && (!a || SameBits(*a, *b));
}

// Out of line, so that the common compare is inlined where every record is packed.
[[gnu::noinline]] bool SameOddText(std::string_view a, std::string_view b) { return a == b; }

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() == kDateTextLength && b.size() == kDateTextLength) [[likely]] {
        return SameDateText(a.data(), b.data());
    }
    return SameOddText(a, b);
}

template <typename Value>
void Put(std::uint8_t*& at, const Value& value) {
    static_assert(std::is_trivially_copyable_v<Value>);
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

template <typename Value>
Value Take(const std::uint8_t*& at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// Times of 0 to 127 (minutes of 0 to 2^31 - 1) go in a byte each (in 32 bits each); one
// test covers them all, and anything else is kept in full.
template <typename... Times>
bool SmallTimes(Times... times) {
    return static_cast<std::uint32_t>((times | ...)) < 128;
}

template <typename... Minutes>
bool SmallMinutes(Minutes... minutes) {
    return static_cast<std::uint64_t>((minutes | ...)) >> 31 == 0;
}

// Writes the numbers in the width `small` says.
template <typename Small, typename Number, typename... Numbers>
void PutNumbers(std::uint8_t*& at, bool small, Number number, Numbers... numbers) {
    small ? Put(at, static_cast<Small>(number)) : Put(at, number);
    if constexpr (sizeof...(numbers) > 0) {
        PutNumbers<Small>(at, small, numbers...);
    }
}

std::int32_t TakeNumber(const std::uint8_t*& at, bool small) {
    return small ? Take<std::uint8_t>(at) : Take<std::int32_t>(at);
}

std::int64_t TakeMinutes(const std::uint8_t*& at, bool small) {
    return small ? Take<std::uint32_t>(at) : Take<std::int64_t>(at);
}

}  // namespace

void RecordBatch::Grow(std::size_t wanted) {
    // Without zeros, and about a batch's bytes at once: doubling a zero-filled vector from
    // nothing wrote and copied every batch's bytes a dozen times over.
    const std::size_t capacity = std::max({wanted, 2 * capacity_, kFirstBytes});
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (used_ > 0) {
        std::memcpy(grown.get(), bytes_.get(), used_);
    }
    bytes_ = std::move(grown);
    capacity_ = capacity;
}

inline std::uint8_t* RecordBatch::Room(std::size_t extra) {
    const std::size_t wanted = used_ + kLargestRecord + extra;
    if (wanted > capacity_) [[unlikely]] {
        Grow(wanted);
    }
    ++records_;
    return bytes_.get() + used_;
}

inline bool RecordBatch::SameDateAsLast(const RecordDate& when) const {
    return anyDate_ && SameText(lastDateText_, when.DateText) &&
           SameBits(lastCountedOn_, when.CountedOn) && SameDate(lastDate_, when.Date);
}

std::uint8_t* RecordBatch::PutNewDate(const RecordDate& when, std::uint8_t* at) {
    anyDate_ = true;
    lastDateText_ = when.DateText;
    lastDate_ = when.Date;
    lastCountedOn_ = when.CountedOn;
    Put(at, when.DateText.size());
    std::memcpy(at, when.DateText.data(), when.DateText.size());
    at += when.DateText.size();
    Put(at, when.Date.has_value());
    Put(at, when.Date.value_or(0.0));
    Put(at, when.CountedOn);
    return at;
}

inline std::uint8_t RecordBatch::PutDate(const RecordDate& when, std::uint8_t*& at) {
    // Most records share the date of the one before.
    if (SameDateAsLast(when)) [[likely]] {
        return 0;
    }
    at = PutNewDate(when, at);
    return kNewDate;
}

void RecordBatch::Add(const CountedLine& line) {
    // Most lines repeat the date and the price of the one before, and take three bytes.
    const bool connect = line.LineKind == CountedLine::Kind::Connect;
    if (used_ + kShortLineBytes <= capacity_ && SmallTimes(line.Hour, line.Minute) &&
        SameValue(lastLinePrice_[connect], line.DialPrice) && SameDateAsLast(line.When))
        [[likely]] {
        std::uint8_t* const at = bytes_.get() + used_;
        at[0] = (connect ? kConnect : 0) | kSmall;
        at[1] = static_cast<std::uint8_t>(line.Hour);
        at[2] = static_cast<std::uint8_t>(line.Minute);
        used_ += kShortLineBytes;
        ++records_;
        return;
    }
    AddInFull(line);
}

void RecordBatch::AddInFull(const CountedLine& line) {
    std::uint8_t* const start = Room(line.When.DateText.size());
    std::uint8_t* at = start + 1;
    const bool connect = line.LineKind == CountedLine::Kind::Connect;
    std::uint8_t kind = connect ? kConnect : 0;
    kind |= PutDate(line.When, at);
    const bool small = SmallTimes(line.Hour, line.Minute);
    kind |= small ? kSmall : 0;
    PutNumbers<std::uint8_t>(at, small, line.Hour, line.Minute);
    std::optional<double>& lastPrice = lastLinePrice_[connect];
    if (!SameValue(lastPrice, line.DialPrice)) {
        kind |= kNewPrice;
        lastPrice = line.DialPrice;
        Put(at, line.DialPrice);
    }
    *start = kind;
    used_ = static_cast<std::size_t>(at - bytes_.get());
}

void RecordBatch::Add(const PricedCall& call) {
    std::uint8_t* const start = Room(call.When.DateText.size());
    std::uint8_t* at = start + 1;
    std::uint8_t kind = kCall | (call.Used173 ? kUsed173 : 0);
    kind |= PutDate(call.When, at);
    const bool small = SmallTimes(call.StartHour, call.StartMinute, call.EndHour, call.EndMinute) &&
                       SmallMinutes(call.NormalMinutes, call.CheapMinutes, call.FreeMinutes);
    kind |= small ? kSmall : 0;
    PutNumbers<std::uint8_t>(at, small, call.StartHour, call.StartMinute, call.EndHour,
                             call.EndMinute);
    PutNumbers<std::uint32_t>(at, small, call.NormalMinutes, call.CheapMinutes, call.FreeMinutes);
    if (!SameValue(lastCallDialPrice_, call.DialPrice)) {
        kind |= kNewPrice;
        lastCallDialPrice_ = call.DialPrice;
        Put(at, call.DialPrice);
    }
    if (SameBits(call.DialTotalAddend, call.DialPrice)) {
        kind |= kAddendIsDialPrice;
    } else if (!SameBits(call.DialTotalAddend, 0.0)) {
        kind |= kAddendFollows;
        Put(at, call.DialTotalAddend);
    }
    // As they are: converting them to doubles and back cost the taking thread more than the
    // rest of a record.
    Put(at, call.MinutesPrice);
    Put(at, call.LinePrice);
    *start = kind;
    used_ = static_cast<std::size_t>(at - bytes_.get());
}

void RecordBatch::HandTo(CallRecordSink& sink) const {
    RecordDate when;
    double linePrices[2] = {};
    double callDialPrice = 0.0;
    const std::uint8_t* at = bytes_.get();
    const std::uint8_t* const end = at + used_;
    while (at != end) {
        const std::uint8_t kind = Take<std::uint8_t>(at);
        if ((kind & kNewDate) != 0) {
            const auto textSize = Take<std::size_t>(at);
            when.DateText = {reinterpret_cast<const char*>(at), textSize};
            at += textSize;
            const bool valid = Take<bool>(at);
            const auto date = Take<DateValue>(at);
            when.Date = valid ? std::optional(date) : std::nullopt;
            when.CountedOn = Take<DateValue>(at);
        }
        const bool small = (kind & kSmall) != 0;
        if ((kind & kCall) == 0) {
            CountedLine line;
            line.LineKind =
                (kind & kConnect) != 0 ? CountedLine::Kind::Connect : CountedLine::Kind::Dial;
            line.When = when;
            line.Hour = TakeNumber(at, small);
            line.Minute = TakeNumber(at, small);
            double& price = linePrices[line.LineKind == CountedLine::Kind::Connect];
            if ((kind & kNewPrice) != 0) {
                price = Take<double>(at);
            }
            line.DialPrice = price;
            sink.AddCountedLine(line);
            continue;
        }
        PricedCall call;
        call.When = when;
        call.StartHour = TakeNumber(at, small);
        call.StartMinute = TakeNumber(at, small);
        call.EndHour = TakeNumber(at, small);
        call.EndMinute = TakeNumber(at, small);
        call.NormalMinutes = TakeMinutes(at, small);
        call.CheapMinutes = TakeMinutes(at, small);
        call.FreeMinutes = TakeMinutes(at, small);
        call.Used173 = (kind & kUsed173) != 0;
        if ((kind & kNewPrice) != 0) {
            callDialPrice = Take<double>(at);
        }
        call.DialPrice = callDialPrice;
        call.DialTotalAddend = (kind & kAddendIsDialPrice) != 0 ? callDialPrice
                               : (kind & kAddendFollows) != 0   ? Take<double>(at)
                                                                : 0.0;
        call.MinutesPrice = Take<Real48>(at);
        call.LinePrice = Take<Real48>(at);
        sink.AddPricedCall(call);
    }
}

void RecordBatch::Clear() {
    used_ = 0;
    records_ = 0;
    anyDate_ = false;
    lastLinePrice_[0].reset();
    lastLinePrice_[1].reset();
    lastCallDialPrice_.reset();
}

}  // namespace quorvel
