#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "analysis/call_records.h"
#include "platform/regional_settings.h"
#include "settings/settings.h"

namespace quorvel {

// Pages of the main window's notebook, counted from 0.
inline constexpr int kOutputPage = 0;
inline constexpr int kPriceSetupPage = 1;
inline constexpr int kLogfileSetupPage = 2;
inline constexpr int kInfoPage = 3;
inline constexpr int kSummaryPage = 4;

// Help contexts of the help document.
inline constexpr int kNoHelp = 0;
inline constexpr int kHelpMainWindow = 10;
inline constexpr int kHelpMissingLog = 20;
inline constexpr int kHelpPriceSetup = 30;
inline constexpr int kHelpLogfileSetup = 40;
inline constexpr int kHelpInfo = 50;
inline constexpr int kHelpSummary = 60;
inline constexpr int kHelpOutput = 80;

enum class TotalField { DialPrice, MinutesPrice, Total };
enum class PathField { WinLogFile, TempFile };

// A pick-only list of texts with at most one selected entry. Positions count from 0.
class DateList {
public:
    virtual ~DateList() = default;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    // The empty text when no entry stands at `position`.
    virtual std::string Text(int position) const = 0;
    // The selection does not change.
    virtual void Append(std::string_view text) = 0;
    // A position without an entry leaves the list without a selection. Raises no change event.
    virtual void Select(int position) = 0;
    // -1 when nothing is selected.
    virtual int SelectedPosition() const = 0;
    std::string SelectedText() const { return Text(SelectedPosition()); }
};

// Everything the analyser and the statistics report show or read goes through the main
// window by this interface. None of the operations fails.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    virtual const Settings& CurrentSettings() const = 0;
    virtual const RegionalSettings& Regional() const = 0;

    // The information window: lines are appended in call order and shown without wrapping.
    virtual void AppendLine(std::string_view line) = 0;
    // Appends `lines`, `times` times over, as that many rounds of AppendLine would: a broken log
    // makes the same error lines for millions of lines in a row.
    virtual void AppendRepeatedLines(std::span<const std::string_view> lines, std::uint64_t times);
    virtual void ClearLines() = 0;

    virtual bool IsExtInfoChecked() const = 0;
    // A disabled box keeps its checked state and cannot be changed by the user.
    virtual void SetExtInfoEnabled(bool enabled) = 0;

    virtual void SetTotalText(TotalField field, std::string_view text) = 0;

    // The records of every line the totals count and of every priced call, each handed out
    // beside its line. Nothing is shown of them unless a window chooses to take them.
    virtual void AddCountedLine(const CountedLine&) {}
    virtual void AddPricedCall(const PricedCall&) {}
    // False when the two above do nothing for the run about to start, which spares making them.
    virtual bool TakesRecords() const { return true; }

    virtual DateList& FromList() = 0;
    virtual DateList& ToList() = 0;

    virtual void ShowPage(int page) = 0;
    virtual void FocusPathField(PathField field) = 0;

    // The hourglass over the whole application until it is switched off.
    virtual void SetHourglass(bool on) = 0;

    // How far a read of the modem log has come: `done` of `total` bytes, where `total` is the
    // log's size when the read began (a log that grows meanwhile can pass it, and 0 means
    // unknown). Called now and then while the log is read; a window may show it or not.
    virtual void ShowProgress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}

    // A modal message box titled "Error" with the error icon and OK, or OK and "&Help" when a
    // help context is given (the Help button opens help and leaves the box open).
    virtual void ShowError(std::string_view text, int helpContext = kNoHelp) = 0;

    // The default error report for a failure that escapes a handler: a box titled "Quorvel"
    // showing DefaultErrorReportText(message).
    virtual void ReportFailure(std::string_view message) = 0;
};

// The failure's message with a full stop appended when its last character sorts after ".".
std::string DefaultErrorReportText(std::string_view message);

}  // namespace quorvel
