#pragma once

#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/window_services.h"
#include "report/progress_pace.h"

namespace quorvel {

// A date list for the report command, which a log with one entry per run of equal dates would
// otherwise fill with hundreds of thousands of texts. It keeps the count, the first and the last
// entry's text and the selection: all that the date lists' filling and the first show read.
// Limitation: the text of a position between the first and the last is not kept and reads as
// the empty text; selecting such a position works, but its selected text is empty too.
class CompactDateList : public DateList {
public:
    void Clear() override;
    int Count() const override { return count_; }
    std::string Text(int position) const override;
    void Append(std::string_view text) override;
    void Select(int position) override;
    int SelectedPosition() const override { return selected_; }

private:
    int count_ = 0;
    std::string first_;
    std::string last_;
    int selected_ = -1;
};

// How the information window's lines reach the report.
enum class ReportLines {
    // Each line is written at once. Only for runs in which nothing clears the information window
    // after its first line, so that what was written is what the window would show at the end.
    Stream,
    // The lines are kept until PrintKeptLines, because a later clear may still drop them.
    // Beyond a small amount they wait in an unnamed temporary file, not in memory.
    Keep,
    // The lines are not shown: the report is made of the records instead.
    Discard,
};

// Where the report command shows how far a long run has read the log: in one line of the error
// output that is rewritten in place, as only a terminal shows it.
enum class ReportProgress {
    Hidden,
    // The lines go elsewhere.
    OwnTerminal,
    // The terminal also shows the lines: the progress line goes away before each of them.
    SharedTerminal,
};

// The window services of the report command: prints the information window on `out` as
// `lines` says, and every message box at once on `err` as "Error: " and its text.
class ReportWindow : public WindowServices {
public:
    ReportWindow(RegionalSettings regional, std::ostream& out, std::ostream& err,
                 ReportLines lines);
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;
    ~ReportWindow() override;

    Settings& MutableSettings() { return settings_; }
    const Settings& CurrentSettings() const override { return settings_; }
    const RegionalSettings& Regional() const override { return regional_; }

    void AppendLine(std::string_view line) override;
    void AppendRepeatedLines(std::span<const std::string_view> lines, std::uint64_t times) override;
    void ClearLines() override;
    // Writes the lines kept so far, each followed by a line feed, and forgets them.
    void PrintKeptLines();
    // The lines kept so far, each followed by a line feed; they are forgotten.
    std::string TakeKeptLines();
    // How the lines appended from now on reach the report.
    void SetLines(ReportLines lines) { linesMode_ = lines; }

    bool IsExtInfoChecked() const override { return extInfoChecked_; }
    void SetExtInfoChecked(bool checked) { extInfoChecked_ = checked; }
    // Nothing after the run reads the box's enabled state.
    void SetExtInfoEnabled(bool) override {}

    void SetTotalText(TotalField field, std::string_view text) override;
    const std::string& TotalText(TotalField field) const;

    // Hands the analysis's records on to `sink` (none: they are dropped).
    void SetRecordSink(CallRecordSink* sink) { recordSink_ = sink; }
    void AddCountedLine(const CountedLine& line) override;
    void AddPricedCall(const PricedCall& call) override;
    bool TakesRecords() const override { return recordSink_ != nullptr; }

    CompactDateList& FromList() override { return from_; }
    CompactDateList& ToList() override { return to_; }

    // There is no page, focus or cursor to show.
    void ShowPage(int) override {}
    void FocusPathField(PathField) override {}
    // The end of a run takes its progress line away.
    void SetHourglass(bool on) override;

    // Where a long run shows its progress from now on, paced by `timing`.
    void ShowProgressOn(ReportProgress where, ProgressTiming timing = {}) {
        progressOn_ = where;
        progressPace_ = ProgressPace(timing);
    }
    void ShowProgress(std::uint64_t done, std::uint64_t total) override;

    void ShowError(std::string_view text, int helpContext = kNoHelp) override;
    void ReportFailure(std::string_view message) override;
    bool ShowedMessage() const { return !messages_.empty(); }
    // Every message box's text, in the order shown.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    // Appends whole lines, each with its line feed, where the lines go.
    void AppendText(std::string_view text);
    void ShowMessage(std::string_view text);
    // Moves the kept lines from memory to the temporary file.
    void SpillKeptLines();
    void SpillKeptLinesBeyondMemory();
    // Where the lines share the terminal with the progress line, it goes before they come.
    void ClearProgressBeforeOutput() {
        if (progressShown_ && progressOn_ == ReportProgress::SharedTerminal) [[unlikely]] {
            ClearProgress();
        }
    }
    // Writes the kept lines of the temporary file to `target` and drops the file.
    void CopySpillTo(std::ostream& target);
    void DropSpill();
    void ClearProgress();

    Settings settings_;
    RegionalSettings regional_;
    std::ostream& out_;
    std::ostream& err_;
    ReportLines linesMode_;
    std::string keptLines_;
    std::FILE* spill_ = nullptr;  // the kept lines before keptLines_; null while there are none
    bool extInfoChecked_ = false;
    std::string totals_[3];
    CompactDateList from_;
    CompactDateList to_;
    CallRecordSink* recordSink_ = nullptr;
    std::vector<std::string> messages_;
    ReportProgress progressOn_ = ReportProgress::Hidden;
    bool progressShown_ = false;
    ProgressPace progressPace_;
};

}  // namespace quorvel
