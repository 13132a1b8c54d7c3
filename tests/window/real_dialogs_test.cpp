// Qt's dialogs as the program shows them: file dialogs that never read the files they list and
// show their columns whole and check a typed name, the font dialog's color, and F1 in a
// message box.
#include <sys/stat.h>

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "tests/window/when_shown.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/font_color_dialog.h"
#include "window/information_window.h"

using quorvel::testing::ScratchDirectory;
using quorvel::testing::WhenShown;
using quorvel::testing::WindowFixture;
using quorvel::testing::WriteFileBytes;

namespace {

QString Native(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Waits until the dialog lists `file`; gives the milliseconds that took, or -1.
qint64 WaitUntilListed(QFileDialog& dialog, const std::filesystem::path& file) {
    // With no such child the pointer is null, so the wait below runs its full 5000 ms and the
    // result is -1.
    auto* model = dialog.findChild<QFileSystemModel*>();
    QElapsedTimer clock;
    clock.start();
    // QFileSystemModel gathers file information on a thread of its own, so the type stays empty at
    // first. qWaitFor keeps the event loop running, which the model needs to take in the results.
    const bool listed = QTest::qWaitFor(
        [&] { return model != nullptr && !model->type(model->index(Native(file))).isEmpty(); },
        5000);
    return listed ? clock.elapsed() : -1;
}

// Picks the last filter, "All files (*)", so that a name without the .TXT ending, such as
// report.dat, still fits the list.
quorvel::FileRequest SaveRequest(const std::filesystem::path& initialFile) {
    quorvel::FileRequest request;
    request.mode = quorvel::FileRequest::Mode::Save;
    request.nameFilters = {"Text file (*.TXT)", "All files (*)"};
    request.selectedFilter = request.nameFilters.constLast();
    request.initialFile = Native(initialFile);
    return request;
}

}  // namespace

// The tests work modal dialogs that give their answer only once they are closed. So a WhenShown
// handler is set first; it works the dialog, notes what it sees in the test's locals and closes
// it. The checks come after the call, because a failed QVERIFY inside a lambda would leave only
// the lambda.
class RealDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theSaveDialogAnswersInAFolderHoldingAFifo() {
        ScratchDirectory folder;
        QCOMPARE(::mkfifo((folder / "pipe.TXT").c_str(), 0600), 0);
        // Content that names another type than the file's name does.
        WriteFileBytes(folder / "report.dat", "\x89PNG\r\n\x1a\n");
        quorvel::QtDialogs dialogs;
        qint64 listedAfter = -1;
        bool answered = false;
        QString reportType;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            // Qt lists no FIFO; it is the file beside it that must not stall the listing.
            listedAfter = WaitUntilListed(dialog, folder / "report.dat");
            // The timer can fire only if the event loop gets its turn, so this shows that the
            // dialog still answers once the file is listed. If it does not fire within 1000 ms,
            // the wait gives false.
            QTimer::singleShot(0, [&] { answered = true; });
            answered = QTest::qWaitFor([&] { return answered; }, 1000);
            auto* model = dialog.findChild<QFileSystemModel*>();
            // The bytes written above are a PNG signature under a .dat name. The type can mention
            // PNG only if the file's contents were looked at.
            reportType = model->type(model->index(Native(folder / "report.dat")));
            dialog.reject();
        });

        const std::optional<QString> chosen =
            dialogs.AskFile(nullptr, SaveRequest(folder / "report.TXT"));

        QVERIFY(!chosen);
        // The wait allows 5000 ms but the test only 1000, so a slow listing fails with its real
        // time in the message, say 2300, and -1 is left for a file that never appeared.
        QVERIFY2(listedAfter >= 0 && listedAfter < 1000, qPrintable(QString::number(listedAfter)));
        QVERIFY(answered);
        QVERIFY2(!reportType.contains("PNG"), qPrintable(reportType));
    }

    void theSaveDialogChecksTheTypedName() {
        ScratchDirectory folder;
        std::filesystem::create_directory(folder / "reports");
        // The folder "missing" is never created, so it is the folder of the typed name that must
        // be refused, not the name itself.
        const std::filesystem::path missing = folder / "missing" / "report.txt";
        quorvel::QtDialogs dialogs;
        QString refusal;
        bool openAfterRefusal = false;
        QString folderOpened;
        QString nameAfterFolder;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            // Set before Return is pressed, since that key brings up the refusal. Accepting the
            // box hands control back to the file dialog.
            WhenShown<QMessageBox>([&](QMessageBox& box) {
                refusal = box.text();
                box.accept();
            });
            name->setText(Native(missing));
            QTest::keyClick(name, Qt::Key_Return);
            openAfterRefusal = dialog.isVisible();

            // An existing folder typed as the name must be entered, not chosen: the dialog stays
            // open, shows that folder and empties the name field.
            name->setText(Native(folder / "reports"));
            QTest::keyClick(name, Qt::Key_Return);
            folderOpened = dialog.directory().absolutePath();
            nameAfterFolder = name->text();
            // keyClicks adds to what the field holds, so this gives the plain name only because
            // the field was emptied. The name is then taken relative to the folder just entered,
            // which makes it reports/report.txt.
            QTest::keyClicks(name, "report.txt");
            QTest::keyClick(name, Qt::Key_Return);
            // A dialog still open here would keep AskFile from returning. Rejecting it turns a
            // hang into a failed comparison below.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });

        const std::optional<QString> chosen =
            dialogs.AskFile(nullptr, SaveRequest(folder / "report.TXT"));

        QCOMPARE(refusal,
                 Native(missing) + "\nThe folder does not exist.\nCheck the path and try again.");
        QVERIFY(openAfterRefusal);
        QCOMPARE(folderOpened, Native(folder / "reports"));
        QCOMPARE(nameAfterFolder, QString());
        QCOMPARE(chosen, std::optional<QString>(Native(folder / "reports" / "report.txt")));
    }

    void theBrowseDialogShowsItsColumnsWholeAndKeepsItsSize() {
        ScratchDirectory folder;
        WriteFileBytes(folder / "modemlog.txt", std::string(62'913, 'x'));
        quorvel::QtDialogs dialogs;
        quorvel::FileRequest request;
        request.nameFilters = {"Text files (*.TXT)", "All files (*.*)"};
        request.selectedFilter = request.nameFilters.constLast();
        request.initialFile = Native(folder / "modemlog.txt");
        QStringList cut;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            // The columns are measured only when the row is there, as their width hints depend on
            // the rows. The events processed next let pending layout work finish.
            WaitUntilListed(dialog, folder / "modemlog.txt");
            QCoreApplication::processEvents();
            auto* tree = dialog.findChild<QTreeView*>("treeView");
            // QTreeView hides the public measure of its base.
            const QAbstractItemView* details = tree;
            const QHeaderView* header = tree->header();
            for (int column = 0; column < header->count(); ++column) {
                const int right =
                    header->sectionViewportPosition(column) + header->sectionSize(column);
                // A column counts as cut in two cases: it is narrower than its contents ask for,
                // or it ends beyond the visible area. A column at 300 that is 120 wide ends at 420
                // and is cut in a viewport 400 wide.
                if (header->sectionSize(column) < details->sizeHintForColumn(column) ||
                    right > details->viewport()->width()) {
                    cut.append(header->model()->headerData(column, Qt::Horizontal).toString());
                }
            }
            // An odd change in size, made just before closing, leaves the dialog at a size it did
            // not open with.
            dialog.resize(dialog.width() + 37, dialog.height() + 23);
            dialog.reject();
        });
        dialogs.AskFile(nullptr, request);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));

        QSize firstSize;
        QSize reopened;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            reopened = dialog.size();
            dialog.reject();
        });
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            firstSize = dialog.size();
            dialog.reject();
        });
        dialogs.AskFile(nullptr, request);
        dialogs.AskFile(nullptr, request);
        // A QSize starts as -1 by -1, which is not valid. Without this check two sizes that no
        // handler had set would compare equal.
        QVERIFY(firstSize.isValid());
        QCOMPARE(reopened, firstSize);
    }

    void theFontDialogsColorReachesTheInformationWindow() {
        quorvel::QtDialogs dialogs;
        WindowFixture f;
        f.WithLog();
        // Puts the real dialogs in the window's hands before it is shown. They are declared before
        // the fixture and so are destroyed after it.
        f.windowDialogs = &dialogs;
        f.Show();
        const QColor chosen(160, 32, 48);
        bool colorOffered = false;
        QString colorCaption;
        QString colorTitle;
        WhenShown<quorvel::FontColorDialog>([&](quorvel::FontColorDialog& dialog) {
            auto* color = dialog.findChild<QPushButton*>("FontColor");
            colorOffered = color != nullptr && color->isVisible();
            colorCaption = color != nullptr ? color->text() : QString();
            // The color dialog is awaited only if the button can be clicked. Otherwise the font
            // dialog is just accepted, and the check on colorOffered reports the failure.
            if (colorOffered) {
                WhenShown<QColorDialog>([&](QColorDialog& colors) {
                    colorTitle = colors.windowTitle();
                    colors.setCurrentColor(chosen);
                    colors.accept();
                });
                QTest::mouseClick(color, Qt::LeftButton);
            }
            dialog.accept();
        });
        f.Click("bitFont");
        QVERIFY(colorOffered);
        // The spelling of Qt's own dialogs.
        QCOMPARE(colorCaption, QString("&Color..."));
        QCOMPARE(colorTitle, QString("Color"));
        const auto* memo = f.Find<quorvel::InformationWindow>("Memo");
        QCOMPARE(memo->palette().color(QPalette::Text), chosen);

        // The next time the dialog opens with the color chosen last; Esc cancels it.
        QColor offered;
        bool closedByEscape = false;
        WhenShown<quorvel::FontColorDialog>([&](quorvel::FontColorDialog& dialog) {
            // Read before any key is pressed, so it is the color the dialog opened with.
            offered = dialog.Choice().color;
            // To the control that has the focus, inside Qt's embedded font dialog.
            (void)QTest::qWaitForWindowActive(&dialog);
            QWidget* focused = dialog.focusWidget();
            QTest::keyClick(
                focused != nullptr ? focused : dialog.findChild<QWidget*>("FontChooser"),
                Qt::Key_Escape);
            // Noted before reject() is called, which is there to close the dialog if Esc did not.
            closedByEscape = !dialog.isVisible();
            dialog.reject();
        });
        f.Click("bitFont");
        QCOMPARE(offered, chosen);
        QVERIFY(closedByEscape);
        // The cancelled dialog must leave the text in the color accepted the first time.
        QCOMPARE(memo->palette().color(QPalette::Text), chosen);
    }

    void f1InAMessageBoxOpensItsHelp() {
        quorvel::QtDialogs dialogs;
        quorvel::MessageRequest request;
        request.title = "Error";
        request.text = "Modem log not found.";
        request.helpButton = true;
        int helpShown = 0;
        bool openAfterF1 = false;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            (void)QTest::qWaitForWindowActive(&box);
            QTest::keyClick(&box, Qt::Key_F1);
            openAfterF1 = box.isVisible();
            // F1 must leave the box open, so the box is closed here through Ok; ShowMessage then
            // returns that button.
            box.button(QMessageBox::Ok)->click();
        });

        const QMessageBox::StandardButton closedWith =
            dialogs.ShowMessage(nullptr, request, [&] { ++helpShown; });

        // Exactly one call: F1 must neither be lost nor be handled twice, once as a key and once
        // through the help button.
        QCOMPARE(helpShown, 1);
        QVERIFY(openAfterF1);
        QCOMPARE(closedWith, QMessageBox::Ok);
    }
};

QUORVEL_WINDOW_TEST_MAIN(RealDialogsTest)
#include "real_dialogs_test.moc"
