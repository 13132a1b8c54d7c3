/*
 * Collects what an analysis run says to its window and turns it into text on two streams. Lines go
 * straight to out_, are kept for later or are dropped, as linesMode_ says. Kept lines gather in
 * keptLines_ and move to a temporary file as they grow, so the file holds the older part and has
 * to be read back first. The progress line on err_ is wiped before a message and, on a shared
 * terminal, before lines. CompactDateList serves as both date lists.
 */
#include "cli/report_window.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <streambuf>
#include <utility>

namespace quorvel {
namespace {

constexpr std::string_view kProgressText = "Reading the modem log: ";

// The kept lines that wait in memory before they go to the temporary file.
constexpr std::size_t kKeptInMemory = 1024 * 1024;

// About the size of the blocks that repeated lines are written in.
constexpr std::size_t kRepeatBlockBytes = 1024 * 1024;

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
    // In an empty list count_ - 1 is -1, which is also the value for no selection, so count_ is
    // tested as well.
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

ReportWindow::~ReportWindow() {
    // A run that a signal stopped leaves the terminal as it found it.
    if (progressShown_) {
        ClearProgress();
    }
    DropSpill();
}

void ReportWindow::AppendLine(std::string_view line) {
    if (linesMode_ == ReportLines::Stream) {
        ClearProgressBeforeOutput();
        // Straight to the buffer: a line for every call makes the stream's checks per insertion
        // a cost of their own.
        std::streambuf* const buffer = out_.rdbuf();
        if (!out_.good() || buffer == nullptr) {
            out_.setstate(std::ios::badbit);  // as an insertion into such a stream does
            return;
        }
        const auto size = static_cast<std::streamsize>(line.size());
        // Writing to the buffer leaves the stream's state alone, so a short write has to set
        // badbit by hand; otherwise a full disk would go unnoticed by whoever tests the stream
        // later.
        if (buffer->sputn(line.data(), size) != size ||
            buffer->sputc('\n') == std::streambuf::traits_type::eof()) {
            out_.setstate(std::ios::badbit);
        }
        return;
    }
    if (linesMode_ == ReportLines::Discard) {
        return;
    }
    keptLines_ += line;
    keptLines_ += '\n';
    SpillKeptLinesBeyondMemory();
}

void ReportWindow::AppendRepeatedLines(std::span<const std::string_view> lines,
                                       std::uint64_t times) {
    if (linesMode_ == ReportLines::Discard) {
        return;
    }
    std::string round;
    for (const std::string_view line : lines) {
        round += line;
        round += '\n';
    }
    // An empty round would make the division below divide by zero, and zero times would give clamp
    // an upper bound under its lower one, which is undefined.
    if (round.empty() || times == 0) {
        return;
    }
    // Written as a few large blocks of many rounds each.
    const std::uint64_t roundsPerBlock =
        std::clamp<std::uint64_t>(kRepeatBlockBytes / round.size(), 1, times);
    std::string block;
    block.reserve(round.size() * roundsPerBlock);
    for (std::uint64_t i = 0; i < roundsPerBlock; ++i) {
        block += round;
    }
    // With a round of 100 bytes and 25000 times, a block holds 1048576 / 100 = 10485 rounds, so
    // the writes cover 10485, 10485 and 4030 rounds, the last from the front of the block. A round
    // longer than a block is written singly.
    for (std::uint64_t left = times; left > 0;) {
        const std::uint64_t rounds = std::min(left, roundsPerBlock);
        AppendText(std::string_view(block).substr(0, round.size() * rounds));
        left -= rounds;
    }
}

void ReportWindow::AppendText(std::string_view text) {
    if (linesMode_ == ReportLines::Stream) {
        ClearProgressBeforeOutput();
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    keptLines_ += text;
    SpillKeptLinesBeyondMemory();
}

void ReportWindow::SpillKeptLinesBeyondMemory() {
    if (keptLines_.size() >= kKeptInMemory) {
        SpillKeptLines();
    }
}

void ReportWindow::SpillKeptLines() {
    if (spill_ == nullptr) {
        spill_ = std::tmpfile();
        if (spill_ == nullptr) {
            return;  // kept in memory, as without the file
        }
    }
    if (std::fwrite(keptLines_.data(), 1, keptLines_.size(), spill_) != keptLines_.size()) {
        ShowMessage(std::string("The report's lines could not be kept: ") + std::strerror(errno));
    }
    keptLines_.clear();
}

void ReportWindow::DropSpill() {
    if (spill_ != nullptr) {
        // fclose also deletes a file made by tmpfile; the null pointer makes the next spill open a
        // new, empty one.
        std::fclose(spill_);
        spill_ = nullptr;
    }
}

// Both halves go, or the spilled lines would come back in front of the next ones when printed.
void ReportWindow::ClearLines() {
    keptLines_.clear();
    DropSpill();
}

void ReportWindow::PrintKeptLines() {
    CopySpillTo(out_);
    out_ << keptLines_;
    keptLines_.clear();
}

std::string ReportWindow::TakeKeptLines() {
    std::ostringstream text;
    CopySpillTo(text);
    text << keptLines_;
    keptLines_.clear();
    return text.str();
}

void ReportWindow::CopySpillTo(std::ostream& target) {
    if (spill_ == nullptr) {
        return;
    }
    // Besides starting at the first line, this is the repositioning that a stream last written to
    // needs before it may be read.
    std::rewind(spill_);
    std::array<char, 65536> buffer;
    std::size_t count;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), spill_)) > 0) {
        target.write(buffer.data(), static_cast<std::streamsize>(count));
    }
    if (std::ferror(spill_)) {
        ShowMessage(std::string("The report's lines could not be read back: ") +
                    std::strerror(errno));
    }
    DropSpill();
}

void ReportWindow::SetTotalText(TotalField field, std::string_view text) {
    // The enum's value is the index, so TotalField may only run from 0 to 2 while totals_ has
    // three places.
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
        ClearProgressBeforeOutput();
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
    // The 4 stands for the three-character figure and the percent sign that ShowProgress writes:
    // 23 + 4 = 27 blanks cover the line, and the second return puts the cursor back at its start.
    err_ << '\r' << std::string(kProgressText.size() + 4, ' ') << '\r' << std::flush;
    progressShown_ = false;
}

void ReportWindow::ShowMessage(std::string_view text) {
    // Without this the message would start right behind the percent sign, on the same line.
    if (progressShown_) {
        ClearProgress();
    }
    err_ << "Error: " << text << '\n';
    messages_.emplace_back(text);
}

}  // namespace quorvel
