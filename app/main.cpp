/*
 * Starts the windowed program. Arguments that ask only for text are answered first and end the
 * process with their status. Otherwise the application object, the style, the help file and the
 * main window are set up in that order, and the event loop runs until the program quits.
 */
#include <QApplication>
#include <QString>
#include <QStringList>
#include <iostream>
#include <optional>
#include <string_view>

#include "platform/program_version.h"
#include "platform/regional_settings.h"
#include "settings/settings_file.h"
#include "window/application_look.h"
#include "window/first_show_timing.h"
#include "window/help_viewer.h"
#include "window/main_window.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: quorvel [-h|--help|--version]\n"
    "Opens the Quorvel window, which prices the calls in a dial-up modem's log by your\n"
    "tariff. Everything else is set up on the window's pages; F1 opens the help for the\n"
    "control in focus. The settings are kept in $XDG_CONFIG_HOME/quorvel/quorvel.ini\n"
    "(~/.config/quorvel/ without XDG_CONFIG_HOME). quorvel-report runs the same\n"
    "analysis without a window.\n"
    "  -h, --help  show this help\n"
    "  --version   show the version and the licence\n";

// Answers --help and --version without a window, and so without a display.
std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
    // The first argument recognised here decides: "--version --help" prints the version alone.
    // Others are passed over without an error, and argv goes on to QApplication.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
        } else if (arg == "--version") {
            std::cout << quorvel::VersionText("quorvel");
        } else {
            continue;
        }
        // The flush brings a failed write to light while it can still change the exit status.
        return std::cout.flush() ? 0 : 1;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = AnswerWithoutWindow(argc, argv)) {
        return *status;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    quorvel::UseClassicStyle();

    quorvel::WindowOptions options;
    // Beside the program in the build tree, under the data directory once installed.
    options.helpFile = quorvel::LocateHelpFile(
        QApplication::applicationDirPath(),
        {QStringLiteral(QUORVEL_HELP_IN_BUILD_TREE), QStringLiteral(QUORVEL_HELP_INSTALLED)});

    // Declared after the application, so it is destroyed before it; a widget must not outlive its
    // QApplication.
    quorvel::TdlgQuorvel dlgQuorvel(quorvel::RegionalSettingsFromEnvironment(),
                                    quorvel::SettingsLocation::Default(), options);
    quorvel::QuitAfterFirstShowWhenAsked(dlgQuorvel);
    dlgQuorvel.show();
    return QApplication::exec();
}
