/*
 * Gives each window test a main window of its own, with log and settings in a private directory,
 * and lets the test work it by key and mouse. Files are put in place first, then Show builds the
 * window on them; controls are looked up by name after that. Saved settings are read back from
 * disk, not from the window.
 */
#include "tests/window/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "window/application_look.h"
#include "window/information_window.h"

namespace quorvel::testing {

// The location is made from the directory's path, so `directory` must be declared before
// `location` in the class.
WindowFixture::WindowFixture() : location(SettingsLocation::InDirectory(directory.Path())) {}

WindowFixture::~WindowFixture() = default;

namespace {

void CopyFixtureTo(const char* fixture, const std::filesystem::path& target) {
    const std::filesystem::path copy = CopyFixture(fixture, target.parent_path());
    // The copy may arrive under the fixture's own name; it is then renamed to the name the program
    // looks for.
    if (copy != target) {
        std::filesystem::rename(copy, target);
    }
}

}  // namespace

void WindowFixture::WithLog(const char* fixture) { CopyFixtureTo(fixture, LogPath()); }

void WindowFixture::WithSettings(const char* fixture) { CopyFixtureTo(fixture, SettingsFile()); }

TdlgQuorvel& WindowFixture::Show() {
    WindowOptions options;
    options.helpFile = QStringLiteral(QUORVEL_HELP_SOURCE);
    // The window gets pointers to the fixture's own clock and file faults, so the fixture must
    // outlive it.
    options.clock = &clock;
    options.fileFaults = &fileFaults;
    options.dialogs = windowDialogs;
    options.progress = progress;
    window_ = std::make_unique<TdlgQuorvel>(RegionalSettings::Neutral(), location, options);
    window_->show();
    window_->activateWindow();
    // Typed keys and focus need an active window, so a test stops here when activation fails.
    if (!QTest::qWaitForWindowActive(window_.get())) {
        throw std::runtime_error("the window did not become active");
    }
    return *window_;
}

QString WindowFixture::Text(const char* name) const { return Find<QLineEdit>(name)->text(); }

void WindowFixture::Type(const char* name, const QString& text) {
    auto* field = Find<QLineEdit>(name);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // Typing starts at the first position, whatever the deletion left in the field.
    field->setCursorPosition(0);
    QTest::keyClicks(field, text);
}

void WindowFixture::Click(const char* name) {
    QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton);
}

QStringList WindowFixture::Lines() const { return Find<InformationWindow>("Memo")->Lines(); }

bool WindowFixture::Enabled(const char* name) const { return Control(name)->isEnabled(); }

int WindowFixture::Page() const { return Find<QTabWidget>("TabbedNotebook")->currentIndex(); }

Settings WindowFixture::SavedSettings() const {
    Settings saved;
    LoadSettings(saved, location);
    return saved;
}

void UseProgramLook() { UseClassicStyle(); }

HelpViewer* ShownHelp() {
    // A help window that exists but is hidden does not count; without a visible one the result is
    // null.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<HelpViewer*>(widget);
            viewer != nullptr && viewer->isVisible()) {
            return viewer;
        }
    }
    return nullptr;
}

}  // namespace quorvel::testing
