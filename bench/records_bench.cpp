#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/real48.h"
#include "report/background_records.h"
#include "report/record_batch.h"

namespace quorvel {
namespace {

// A call's three records as a scan hands them out, on a few dates a day apart.
struct CallRecords {
    CountedLine dial;
    CountedLine connect;
    PricedCall call;
};

std::vector<CallRecords> ManyCalls() {
    static const std::string kDates[] = {"03-15-1998", "03-16-1998", "03-17-1998", "03-18-1998"};
    std::vector<CallRecords> calls;
    for (int i = 0; i < 4096; ++i) {
        const int day = i / 40 % 4;
        const DateValue date = EncodeDate(1998, 3, 15 + day);
        const RecordDate when{kDates[day], date, date};
        CallRecords records;
        records.dial = {CountedLine::Kind::Dial, when, 21, i % 60, 0.12};
        records.connect = {CountedLine::Kind::Connect, when, 21, (i + 1) % 60, 0.0};
        PricedCall& call = records.call;
        call.When = when;
        call.StartHour = 21;
        call.StartMinute = (i + 1) % 60;
        call.EndHour = 22;
        call.EndMinute = i % 60;
        call.NormalMinutes = i % 7;
        call.CheapMinutes = i % 5;
        call.Used173 = i % 3 == 0;
        call.DialPrice = 0.12;
        call.DialTotalAddend = call.Used173 ? call.DialPrice : 0.0;
        call.MinutesPrice = Real48::FromExtended(0.01L * (i % 300));
        call.LinePrice = Real48::FromExtended(0.12L + 0.01L * (i % 300));
        calls.push_back(records);
    }
    return calls;
}

// What a summary does with the records, at the least.
class SummingSink final : public CallRecordSink {
public:
    void AddCountedLine(const CountedLine& line) override { sum_ += line.Minute; }
    void AddPricedCall(const PricedCall& call) override {
        sum_ += static_cast<double>(call.LinePrice.Value());
    }
    double Sum() const { return sum_; }

private:
    double sum_ = 0.0;
};

void AddAll(CallRecordSink& sink, const std::vector<CallRecords>& calls) {
    for (const CallRecords& records : calls) {
        sink.AddCountedLine(records.dial);
        sink.AddCountedLine(records.connect);
        sink.AddPricedCall(records.call);
    }
}

void AddAll(RecordBatch& batch, const std::vector<CallRecords>& calls) {
    for (const CallRecords& records : calls) {
        batch.Add(records.dial);
        batch.Add(records.connect);
        batch.Add(records.call);
    }
}

// Records handed to a thread of their own, as a scan hands them to a summary: the CPU time is
// the adding thread's, which the scan's reader pays, and the time is the pipe's, which the
// other thread's work on the records bounds.
void HandRecordsToTheirThread(benchmark::State& state) {
    const std::vector<CallRecords> calls = ManyCalls();
    SummingSink sink;
    BackgroundRecords background(sink);
    for (auto _ : state) {
        AddAll(background, calls);
    }
    background.Finish();
    benchmark::DoNotOptimize(sink.Sum());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(calls.size()) * 3);
}
BENCHMARK(HandRecordsToTheirThread);

// Packing a batch and handing it on, on one thread.
void PackAndHandOnABatch(benchmark::State& state) {
    const std::vector<CallRecords> calls = ManyCalls();
    SummingSink sink;
    RecordBatch batch;
    for (auto _ : state) {
        AddAll(batch, calls);
        batch.HandTo(sink);
        batch.Clear();
    }
    benchmark::DoNotOptimize(sink.Sum());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(calls.size()) * 3);
}
BENCHMARK(PackAndHandOnABatch);

}  // namespace
}  // namespace quorvel
