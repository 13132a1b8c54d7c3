#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "ui/services/window_services.h"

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
    // Each line is written at once (in large pieces, and before every message). Only for runs in
    // which nothing clears the information window after its first line, so that what was
    // written is what the window would show at the end.
    Stream,
    // The lines are kept until PrintKeptLines, because a later clear may still drop them.
    Keep,
};

// The window services of the report command: prints the information window on `out` as
// `lines` says, and every message box at once on `err` as "Error: " and its text.
class ReportWindow : public WindowServices {
public:
    ReportWindow(RegionalSettings regional, std::ostream& out, std::ostream& err,
                 ReportLines lines);
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;
    ~ReportWindow() override;  // writes the streamed lines still held

    Settings& MutableSettings() { return settings_; }
    const Settings& CurrentSettings() const override { return settings_; }
    const RegionalSettings& Regional() const override { return regional_; }

    void AppendLine(std::string_view line) override;
    void ClearLines() override;
    // Writes the lines kept so far, each followed by a line feed, and forgets them.
    void PrintKeptLines();

    bool IsExtInfoChecked() const override { return extInfoChecked_; }
    void SetExtInfoChecked(bool checked) { extInfoChecked_ = checked; }
    // Nothing after the run reads the box's enabled state.
    void SetExtInfoEnabled(bool) override {}

    void SetTotalText(TotalField field, std::string_view text) override;
    const std::string& TotalText(TotalField field) const;

    CompactDateList& FromList() override { return from_; }
    CompactDateList& ToList() override { return to_; }

    // There is no page, focus or cursor to show.
    void ShowPage(int) override {}
    void FocusPathField(PathField) override {}
    void SetHourglass(bool) override {}

    void ShowError(std::string_view text, int helpContext = kNoHelp) override;
    void ReportFailure(std::string_view message) override;
    bool ShowedMessage() const { return showedMessage_; }

private:
    void ShowMessage(std::string_view text);

    Settings settings_;
    RegionalSettings regional_;
    std::ostream& out_;
    std::ostream& err_;
    ReportLines linesMode_;
    std::string keptLines_;  // also the streamed lines not written yet
    bool extInfoChecked_ = false;
    std::string totals_[3];
    CompactDateList from_;
    CompactDateList to_;
    bool showedMessage_ = false;
};

}  // namespace quorvel
