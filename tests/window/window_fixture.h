#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/date.h"
#include "settings/settings_file.h"
#include "tests/support/planned_faults.h"
#include "tests/support/scratch_directory.h"
#include "tests/window/dialog_script.h"
#include "window/help_viewer.h"
#include "window/main_window.h"

class QLineEdit;
class QWidget;

namespace quorvel::testing {

// One main window on a scratch settings directory, where it also looks for its modem log by
// default; its dialogs are answered by `dialogs`.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    // Copies a fixture file to the default modem log, or to the settings file.
    void WithLog(const char* fixture = "modemlog.txt");
    void WithSettings(const char* fixture);

    // Creates the window and shows it, which runs its first show, and makes it active.
    TdlgQuorvel& Show();
    TdlgQuorvel& Window() { return *window_; }

    template <class Control>
    Control* Find(const char* name) const {
        auto* control = window_->findChild<Control*>(QString::fromLatin1(name));
        if (control == nullptr) {
            throw std::runtime_error(std::string("no control named ") + name);
        }
        return control;
    }
    QWidget* Control(const char* name) const { return Find<QWidget>(name); }
    // The text of a line edit.
    QString Text(const char* name) const;
    // Replaces a line edit's text as the user does, by selecting all and typing.
    void Type(const char* name, const QString& text);
    void Click(const char* name);
    QStringList Lines() const;
    bool Enabled(const char* name) const;
    int Page() const;

    std::filesystem::path LogPath() const { return directory.Path() / "modemlog.txt"; }
    std::filesystem::path SettingsFile() const { return directory.Path() / "quorvel.ini"; }
    // The Settings as the file holds them now.
    Settings SavedSettings() const;

    ScratchDirectory directory;
    SettingsLocation location;
    DialogScript dialogs;
    // What the window is given; tests of the real dialogs give it Qt's.
    Dialogs* windowDialogs = &dialogs;
    // 20 December 2026, a Sunday.
    FixedClock clock{EncodeDate(2026, 12, 20)};
    PlannedFaults fileFaults;
    ProgressTiming progress;

private:
    std::unique_ptr<TdlgQuorvel> window_;
};

// The window's look, as the program sets it, for every test binary.
void UseProgramLook();

// The help viewer that is showing, or null.
HelpViewer* ShownHelp();

}  // namespace quorvel::testing
