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

void ReportWindow::AppendLine(std::string_view line) {
    if (linesMode_ == ReportLines::Stream) {
        out_ << line << '\n';
    } else {
        keptLines_ += line;
        keptLines_ += '\n';
    }
}

void ReportWindow::ClearLines() { keptLines_.clear(); }

void ReportWindow::PrintKeptLines() {
    out_ << keptLines_;
    keptLines_.clear();
}

void ReportWindow::SetTotalText(TotalField field, std::string_view text) {
    totals_[static_cast<int>(field)] = text;
}

const std::string& ReportWindow::TotalText(TotalField field) const {
    return totals_[static_cast<int>(field)];
}

void ReportWindow::ShowError(std::string_view text, int) { ShowMessage(text); }

void ReportWindow::ReportFailure(std::string_view message) {
    ShowMessage(DefaultErrorReportText(message));
}

void ReportWindow::ShowMessage(std::string_view text) {
    err_ << "Error: " << text << '\n';
    showedMessage_ = true;
}

}  // namespace quorvel
