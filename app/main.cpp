#include <QApplication>
#include <QString>
#include <QStringList>

#include "platform/regional_settings.h"
#include "settings/settings_file.h"
#include "window/application_look.h"
#include "window/first_show_timing.h"
#include "window/help_viewer.h"
#include "window/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    quorvel::UseClassicStyle();

    quorvel::WindowOptions options;
    // Beside the program in the build tree, under the data directory once installed.
    options.helpFile = quorvel::LocateHelpFile(
        QApplication::applicationDirPath(),
        {QStringLiteral(QUORVEL_HELP_IN_BUILD_TREE), QStringLiteral(QUORVEL_HELP_INSTALLED)});

    quorvel::TdlgQuorvel dlgQuorvel(quorvel::RegionalSettingsFromEnvironment(),
                                    quorvel::SettingsLocation::Default(), options);
    quorvel::QuitAfterFirstShowWhenAsked(dlgQuorvel);
    dlgQuorvel.show();
    return QApplication::exec();
}
