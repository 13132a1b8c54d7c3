// Use on a settings file that the user may not replace, and on one in a folder that takes no
// new file, run as a user without root's powers.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "analysis/window_services.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"

using quorvel::testing::ReadFileBytes;
using quorvel::testing::WindowFixture;
using quorvel::testing::WriteFileBytes;

namespace {

// These two variables carry the settings folder and the expected outcome from the root process to
// the one started as the other user.
const char* const kSettingsDirVariable = "QUORVEL_OTHER_USER_SETTINGS";
const char* const kExpectVariable = "QUORVEL_OTHER_USER_EXPECTS";

// Throws instead of using QVERIFY, which would leave only this helper and let the test go on with
// wrong owners or modes.
void Own(const std::filesystem::path& path, const passwd& user, mode_t mode) {
    if (::chown(path.c_str(), user.pw_uid, user.pw_gid) != 0 || ::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot hand " + path.string() + " over");
    }
}

}  // namespace

// The test program runs twice. As root it lays out the files and then starts itself through
// setpriv with useAsAnotherUser as the one function to run. That second process works the window,
// and the first one checks the file it leaves behind.
class SettingsFileAccessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void useRespectsTheFileAndItsFolder_data() {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QString>("expects");
        // The user owns this folder and could put a new file in the old one's place. The refusal
        // must therefore come from the mode 0444 of the file itself.
        QTest::newRow("read-only file") << false << true << "refused";
        // Nothing can be created beside the file here, so the new settings have to go into the
        // file that is already there.
        QTest::newRow("writable file, folder without new files") << true << false << "written";
    }

    void useRespectsTheFileAndItsFolder() {
        QFETCH(bool, fileWritable);
        QFETCH(bool, folderWritable);
        QFETCH(QString, expects);
        if (::geteuid() != 0) {
            QSKIP("needs root to run the window as another user");
        }
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody != nullptr);
        // Root owns this folder. The mode 0755 set next lets the other user pass through it to the
        // two folders inside.
        quorvel::testing::ScratchDirectory scratch;
        ::chmod(scratch.Path().c_str(), 0755);
        // The log and the temporary file lie in a folder of the user's own.
        const std::filesystem::path work = scratch / "work";
        std::filesystem::create_directory(work);
        quorvel::testing::CopyFixture("modemlog.txt", work);
        Own(work, *nobody, 0755);
        Own(work / "modemlog.txt", *nobody, 0644);
        const std::filesystem::path settings = scratch / "settings";
        std::filesystem::create_directory(settings);
        const std::filesystem::path file = settings / "quorvel.ini";
        WriteFileBytes(file, "[FILES]\r\nMODEMLOG=" + (work / "modemlog.txt").string() +
                                 "\r\nTEMPFILE=" + (work / "tempfile.txt").string() +
                                 "\r\nREDUCESIZE=0\r\n");
        Own(file, *nobody, fileWritable ? 0644 : 0444);
        // If the folder is not handed over it stays root's with 0755: the user can enter and read
        // it but not add, rename or remove files.
        if (folderWritable) {
            Own(settings, *nobody, 0755);
        } else {
            ::chmod(settings.c_str(), 0755);
        }
        const std::string before = ReadFileBytes(file);

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSettingsDirVariable, QString::fromStdString(settings.string()));
        environment.insert(kExpectVariable, expects);
        // Keeps what the window may look up or store under the home folder inside one that the
        // user owns.
        environment.insert("HOME", QString::fromStdString(work.string()));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Changes user and group and drops root's supplementary groups, which could otherwise
        // still grant access.
        run.start("setpriv", {"--reuid", QString::number(nobody->pw_uid), "--regid",
                              QString::number(nobody->pw_gid), "--clear-groups", "--",
                              QCoreApplication::applicationFilePath(), "useAsAnotherUser"});
        QVERIFY(run.waitForFinished(60000));
        // A Qt test exits with the number of its failed checks, so 0 means that the inner run
        // passed. On failure its merged output becomes the message.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 run.readAll().constData());

        struct stat status {};
        QCOMPARE(::stat(file.c_str(), &status), 0);
        // The mask drops the file type bits from st_mode. Mode and owner must be unchanged in both
        // rows, so saving may not leave a file with other rights.
        QCOMPARE(status.st_mode & 0777, fileWritable ? 0644u : 0444u);
        QCOMPARE(status.st_uid, nobody->pw_uid);
        if (expects == "refused") {
            QCOMPARE(ReadFileBytes(file), before);
        } else {
            QVERIFY(ReadFileBytes(file).find("DIALPRICE=0,5\r\n") != std::string::npos);
        }
    }

    // The part that runs as the other user; alone it does nothing.
    void useAsAnotherUser() {
        const QByteArray directory = qgetenv(kSettingsDirVariable);
        const QByteArray expects = qgetenv(kExpectVariable);
        // Only the process started above has this variable set, so the function skips itself in an
        // ordinary run.
        if (directory.isEmpty()) {
            QSKIP("run by useRespectsTheFileAndItsFolder");
        }
        // Root may write in spite of mode 0444, which would make the refused row meaningless.
        QVERIFY(::geteuid() != 0);
        WindowFixture f;
        f.location = quorvel::SettingsLocation::InDirectory(directory.toStdString());
        f.Show();
        QVERIFY(f.dialogs.Messages().empty());
        f.Window().ShowPage(quorvel::kPriceSetupPage);

        f.Type("ePricePerDial", "0,5");
        f.Click("bPriceSetupOK");

        // After a refusal Use stays enabled, so the typed price is still there to be saved. After
        // a successful write there is nothing left to save and Use is disabled.
        if (expects == "refused") {
            QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
            QCOMPARE(f.dialogs.Messages()[0].text, QString("Unable to write to quorvel.ini."));
            QVERIFY(f.Enabled("bPriceSetupOK"));
        } else {
            QVERIFY(f.dialogs.Messages().empty());
            QVERIFY(!f.Enabled("bPriceSetupOK"));
        }
    }
};

QUORVEL_WINDOW_TEST_MAIN(SettingsFileAccessTest)
#include "settings_file_access_test.moc"
