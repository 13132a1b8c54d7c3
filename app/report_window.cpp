/*
 * Collects what an analysis shows and passes it to two streams. Lines gather in one buffer, which
 * goes out in pieces or waits for PrintKeptLines, depending on the mode; messages go to the error
 * stream at once and are remembered for the exit status. The date lists hold just their end
 * entries.
 */
#include "app/report_window.h"

#include <utility>

namespace quorvel {

void CompactDateList::Clear() {
    count_ = 0;
    first_.clear();
    last_.clear();
    selected_ = -1;
}

std::string CompactDateList::Text(int position) const {
    if (position == 0 && count_ > 0) {
        return first_;
    }
    // In an empty list count_ - 1 is -1, the mark for no selection, hence the second test.
    if (position == count_ - 1 && count_ > 0) {
        return last_;
    }
    return "";
}

void CompactDateList::Append(std::string_view text) {
    if (count_ == 0) {
        first_ = text;
    }
    last_ = text;
    ++count_;
}

void CompactDateList::Select(int position) {
    selected_ = position >= 0 && position < count_ ? position : -1;
}

ReportWindow::ReportWindow(RegionalSettings regional, std::ostream& out, std::ostream& err,
                           ReportLines lines)
    : regional_(std::move(regional)), out_(out), err_(err), linesMode_(lines) {}

// Lines in Keep mode that were never printed are dropped with the window.
ReportWindow::~ReportWindow() {
    if (linesMode_ == ReportLines::Stream) {
        PrintKeptLines();
    }
}

void ReportWindow::AppendLine(std::string_view line) {
    // Streamed lines go out in pieces of this size: millions of short lines come one by one.
    constexpr std::size_t kStreamPiece = 64 * 1024;
    keptLines_ += line;
    keptLines_ += '\n';
    // Tested after the whole line is added, so a piece can exceed the limit but never splits a
    // line.
    if (linesMode_ == ReportLines::Stream && keptLines_.size() >= kStreamPiece) {
        PrintKeptLines();
    }
}

void ReportWindow::ClearLines() {
    // Streamed lines count as written.
    if (linesMode_ == ReportLines::Stream) {
        PrintKeptLines();
    }
    keptLines_.clear();
}

void ReportWindow::PrintKeptLines() {
    out_ << keptLines_;
    keptLines_.clear();
}

void ReportWindow::SetTotalText(TotalField field, std::string_view text) {
    // The enumerator is the index, so totals_ needs one element for each TotalField.
    totals_[static_cast<int>(field)] = text;
}

const std::string& ReportWindow::TotalText(TotalField field) const {
    return totals_[static_cast<int>(field)];
}

void ReportWindow::ShowError(std::string_view text, int) { ShowMessage(text); }

void ReportWindow::ReportFailure(std::string_view message) {
    ShowMessage(DefaultErrorReportText(message));
}

// In Keep mode the lines stay back, as a clear may still drop them, and the message precedes them.
void ReportWindow::ShowMessage(std::string_view text) {
    // The lines before a message come before it where both outputs meet.
    if (linesMode_ == ReportLines::Stream) {
        PrintKeptLines();
        out_.flush();
    }
    err_ << "Error: " << text << '\n';
    showedMessage_ = true;
}

}  // namespace quorvel
