/*
 * Stands in for the main window without opening one: code under test writes through the
 * WindowServices overrides, and a test reads the result through the plain getters. State is set up
 * beforehand with MutableSettings(), SetExtInfoChecked() and the two date lists. Getters that
 * return references show the live state, so a caller who needs an earlier one has to copy it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/window_services.h"

namespace quorvel {

class HeadlessDateList : public DateList {
public:
    void Clear() override;
    int Count() const override;
    std::string Text(int position) const override;
    void Append(std::string_view text) override;
    void Select(int position) override;
    int SelectedPosition() const override;

    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    // -1 means no selection. Append() does not change it, so a filled list has none until Select()
    // is called.
    int selected_ = -1;
};

// One message box as it was shown.
struct ShownMessage {
    enum class Kind { Error, DefaultReport };
    Kind kind = Kind::Error;
    std::string title;  // "Error" or "Quorvel"
    std::string text;   // for a default report, with the full stop rule applied
    int helpContext = kNoHelp;
    bool hasHelpButton = false;

    // Compares all members, so an expected message must also match in help context and help
    // button.
    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// A recording double of the main window, for tests, fuzz targets and benchmarks.
class HeadlessWindow : public WindowServices {
public:
    explicit HeadlessWindow(RegionalSettings regional = RegionalSettings::Neutral());

    Settings& MutableSettings() { return settings_; }
    const Settings& CurrentSettings() const override { return settings_; }
    const RegionalSettings& Regional() const override { return regional_; }

    void AppendLine(std::string_view line) override;
    // Empties the lines but not the messages, which stay for the life of the window.
    void ClearLines() override;
    const std::vector<std::string>& Lines() const { return lines_; }

    bool IsExtInfoChecked() const override { return extInfoChecked_; }
    // Not an override: it lets a test choose what IsExtInfoChecked() will answer.
    void SetExtInfoChecked(bool checked) { extInfoChecked_ = checked; }
    void SetExtInfoEnabled(bool enabled) override { extInfoEnabled_ = enabled; }
    bool IsExtInfoEnabled() const { return extInfoEnabled_; }

    void SetTotalText(TotalField field, std::string_view text) override;
    const std::string& TotalText(TotalField field) const;

    // Returns the concrete list type, so a test can reach Entries() without a cast.
    HeadlessDateList& FromList() override { return from_; }
    HeadlessDateList& ToList() override { return to_; }

    void ShowPage(int page) override { page_ = page; }
    int Page() const { return page_; }
    void FocusPathField(PathField field) override { focus_ = field; }
    // Empty until a path field is given the focus, then the latest one.
    std::optional<PathField> Focus() const { return focus_; }

    void SetHourglass(bool on) override;
    bool IsHourglassOn() const { return hourglass_; }
    // Switching on and off again counts as 2, even though IsHourglassOn() is false before and
    // after.
    int HourglassSwitches() const { return hourglassSwitches_; }

    // One ShowProgress call: done and total bytes.
    struct Progress {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    void ShowProgress(std::uint64_t done, std::uint64_t total) override {
        progress_.push_back({done, total});
    }
    // One entry for each call in order, so a test can check the steps as well as the final state.
    const std::vector<Progress>& ProgressShown() const { return progress_; }

    // The default is needed here because default arguments come from the static type, and tests
    // may call this on a HeadlessWindow.
    void ShowError(std::string_view text, int helpContext = kNoHelp) override;
    void ReportFailure(std::string_view message) override;
    const std::vector<ShownMessage>& Messages() const { return messages_; }

private:
    Settings settings_;
    RegionalSettings regional_;
    std::vector<std::string> lines_;
    bool extInfoChecked_ = false;
    bool extInfoEnabled_ = true;
    // Indexed by the value of TotalField, which therefore has to stay within 0 to 2.
    std::string totals_[3];
    HeadlessDateList from_;
    HeadlessDateList to_;
    int page_ = kOutputPage;
    std::optional<PathField> focus_;
    bool hourglass_ = false;
    int hourglassSwitches_ = 0;
    std::vector<Progress> progress_;
    std::vector<ShownMessage> messages_;
};

}  // namespace quorvel
