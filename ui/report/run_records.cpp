/*
 * Stores records by value with their date texts and plays them back in order of arrival. Both Add
 * methods add one entry each to `isCall_` and `textSizes_`, because Replay walks the two with one
 * index.
 */
#include "ui/report/run_records.h"

namespace quorvel {
namespace {

template <class Record>
Record Detached(Record record) {
    record.When.DateText = {};
    return record;
}

template <class Record>
Record Attached(Record record, std::string_view dateText) {
    record.When.DateText = dateText;
    return record;
}

}  // namespace

void RunRecords::Clear() {
    lines_.clear();
    calls_.clear();
    isCall_.clear();
    texts_.clear();
    textSizes_.clear();
}

void RunRecords::KeepText(std::string_view text) {
    texts_.append(text);
    textSizes_.push_back(static_cast<std::uint32_t>(text.size()));
}

void RunRecords::AddCountedLine(const CountedLine& line) {
    lines_.push_back(Detached(line));
    isCall_.push_back(false);
    KeepText(line.When.DateText);
}

void RunRecords::AddPricedCall(const PricedCall& call) {
    calls_.push_back(Detached(call));
    isCall_.push_back(true);
    KeepText(call.When.DateText);
}

void RunRecords::Replay(CallRecordSink& sink) const {
    std::size_t line = 0;
    std::size_t call = 0;
    std::size_t text = 0;
    for (std::size_t i = 0; i < isCall_.size(); ++i) {
        // Views are made only now, since `texts_` may move its buffer while it grows. With sizes
        // 10 and 8 the second text starts at offset 10. A sink must copy any text it wants to
        // keep.
        const std::string_view dateText(texts_.data() + text, textSizes_[i]);
        text += textSizes_[i];
        if (isCall_[i]) {
            sink.AddPricedCall(Attached(calls_[call++], dateText));
        } else {
            sink.AddCountedLine(Attached(lines_[line++], dateText));
        }
    }
}

}  // namespace quorvel
