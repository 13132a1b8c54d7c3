/*
 * Keeps in memory what the program would show on screen, so that it can be read back afterwards.
 * Lines and messages pile up in the order of the calls, while totals and selections hold their
 * latest value.
 */
#include "tests/support/headless_window.h"

#include <utility>

namespace quorvel {

void HeadlessDateList::Clear() {
    entries_.clear();
    // The old position would point at an entry that is gone.
    selected_ = -1;
}

int HeadlessDateList::Count() const { return static_cast<int>(entries_.size()); }

std::string HeadlessDateList::Text(int position) const {
    // Covers -1 too, so asking for the text of the selection works when nothing is selected.
    if (position < 0 || position >= Count()) {
        return "";
    }
    return entries_[static_cast<std::size_t>(position)];
}

void HeadlessDateList::Append(std::string_view text) { entries_.emplace_back(text); }

void HeadlessDateList::Select(int position) {
    // Keeps selected_ at -1 or at an existing entry; a position out of range clears the selection.
    selected_ = position >= 0 && position < Count() ? position : -1;
}

int HeadlessDateList::SelectedPosition() const { return selected_; }

HeadlessWindow::HeadlessWindow(RegionalSettings regional) : regional_(std::move(regional)) {}

void HeadlessWindow::AppendLine(std::string_view line) { lines_.emplace_back(line); }

void HeadlessWindow::ClearLines() { lines_.clear(); }

void HeadlessWindow::SetTotalText(TotalField field, std::string_view text) {
    totals_[static_cast<int>(field)] = text;
}

const std::string& HeadlessWindow::TotalText(TotalField field) const {
    return totals_[static_cast<int>(field)];
}

// Every call counts, so that a test sees an hourglass that was switched on and off again.
void HeadlessWindow::SetHourglass(bool on) {
    hourglass_ = on;
    ++hourglassSwitches_;
}

// Having a help button follows from the context: any value but kNoHelp gives one.
void HeadlessWindow::ShowError(std::string_view text, int helpContext) {
    messages_.push_back({ShownMessage::Kind::Error, "Error", std::string(text), helpContext,
                         helpContext != kNoHelp});
}

// Never has a help button, and its text is the reworded message, not the one passed in.
void HeadlessWindow::ReportFailure(std::string_view message) {
    messages_.push_back({ShownMessage::Kind::DefaultReport, "Quorvel",
                         DefaultErrorReportText(message), kNoHelp, false});
}

}  // namespace quorvel
