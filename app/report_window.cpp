#include "app/report_window.h"

#include <iomanip>
#include <utility>

namespace quorvel {
namespace {

constexpr std::string_view kProgressText = "Reading the modem log: ";

}  // namespace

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
        if (progressShown_ && progressOn_ == ReportProgress::SharedTerminal) [[unlikely]] {
            ClearProgress();
        }
        out_ << line << '\n';
    } else if (linesMode_ == ReportLines::Keep) {
        keptLines_ += line;
        keptLines_ += '\n';
    }
}

void ReportWindow::ClearLines() { keptLines_.clear(); }

void ReportWindow::PrintKeptLines() { out_ << TakeKeptLines(); }

std::string ReportWindow::TakeKeptLines() { return std::exchange(keptLines_, {}); }

void ReportWindow::SetTotalText(TotalField field, std::string_view text) {
    totals_[static_cast<int>(field)] = text;
}

const std::string& ReportWindow::TotalText(TotalField field) const {
    return totals_[static_cast<int>(field)];
}

void ReportWindow::AddCountedLine(const CountedLine& line) {
    if (recordSink_ != nullptr) {
        recordSink_->AddCountedLine(line);
    }
}

void ReportWindow::AddPricedCall(const PricedCall& call) {
    if (recordSink_ != nullptr) {
        // A sink may write the call out at once, as the lines are.
        if (progressShown_ && progressOn_ == ReportProgress::SharedTerminal) [[unlikely]] {
            ClearProgress();
        }
        recordSink_->AddPricedCall(call);
    }
}

void ReportWindow::ShowError(std::string_view text, int) { ShowMessage(text); }

void ReportWindow::ReportFailure(std::string_view message) {
    ShowMessage(DefaultErrorReportText(message));
}

void ReportWindow::SetHourglass(bool on) {
    if (!on && progressShown_) {
        ClearProgress();
    }
}

void ReportWindow::ShowProgress(std::uint64_t done, std::uint64_t total) {
    if (progressOn_ == ReportProgress::Hidden || !progressPace_.Due()) {
        return;
    }
    if (progressOn_ == ReportProgress::SharedTerminal) {
        out_.flush();  // the lines so far stand above it
    }
    // Always as wide, so that a smaller figure covers a larger one.
    err_ << '\r' << kProgressText << std::setw(3) << PercentDone(done, total) << '%' << std::flush;
    progressShown_ = true;
}

void ReportWindow::ClearProgress() {
    err_ << '\r' << std::string(kProgressText.size() + 4, ' ') << '\r' << std::flush;
    progressShown_ = false;
}

void ReportWindow::ShowMessage(std::string_view text) {
    if (progressShown_) {
        ClearProgress();
    }
    err_ << "Error: " << text << '\n';
    messages_.emplace_back(text);
}

}  // namespace quorvel
