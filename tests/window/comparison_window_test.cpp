// The tariff comparison: its file dialog, and its window sized to its rows with a tariff's
// failure shown whole.
#include "window/comparison_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/window/when_shown.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"

using quorvel::testing::WhenShown;
using quorvel::testing::WindowFixture;

namespace {

constexpr int kNoteColumn = 7;

QString Native(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Whether the cell's text shows whole: the cell lies in the view, and its row is as tall as
// the table needs for its texts wrapped in their columns' widths.
bool ShowsWhole(const QTableWidget& table, int row, int column) {
    // QTableView hides the public measure of its base.
    const QAbstractItemView& view = table;
    return table.viewport()->rect().contains(table.visualItemRect(table.item(row, column))) &&
           table.rowHeight(row) >= view.sizeHintForRow(row);
}

}  // namespace

class ComparisonWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theDialogOpensInTheSettingsFolderWithAnEmptyName() {
        quorvel::QtDialogs dialogs;
        WindowFixture f;
        f.WithLog();
        f.windowDialogs = &dialogs;
        f.Show();
        QString folder;
        QString name = "not read";
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            folder = dialog.directory().absolutePath();
            name = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
            dialog.reject();
        });
        f.Click("bCompare");
        QCOMPARE(folder, Native(f.directory.Path()));
        QCOMPARE(name, QString());
    }

    void theWindowShowsEveryRowAndFailureWhole() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        const std::filesystem::path bad =
            quorvel::testing::CopyFixture("bad-price.ini", f.directory.Path());
        // A failure longer than the screen is wide: it has to wrap.
        const std::filesystem::path missing =
            f.directory.Path() / std::string(180, 'n') / "tariff.ini";
        f.dialogs.AnswerFiles(quorvel::FileChoice{{Native(bad), Native(missing)}, {}});
        f.Click("bCompare");
        QCoreApplication::processEvents();

        auto* window = f.Window().findChild<quorvel::ComparisonWindow*>();
        QVERIFY(window != nullptr && window->isVisible());
        const QTableWidget& table = *window->grComparison;
        QCOMPARE(table.rowCount(), 3);
        QVERIFY2(table.item(1, kNoteColumn)->text().startsWith("'0.125' is not a valid"),
                 qPrintable(table.item(1, kNoteColumn)->text()));
        QVERIFY(table.item(2, kNoteColumn)->text().startsWith("Could not read "));
        QVERIFY(window->width() <= window->screen()->availableGeometry().width());
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int column = 0; column < table.columnCount(); ++column) {
                QVERIFY2(ShowsWhole(table, row, column),
                         qPrintable(QString("row %1, column %2").arg(row).arg(column)));
            }
        }
        QVERIFY(table.rowHeight(2) > table.rowHeight(0));
        QVERIFY(!table.horizontalScrollBar()->isVisible());
        QVERIFY(!table.verticalScrollBar()->isVisible());
        for (const int row : {1, 2}) {
            QCOMPARE(table.item(row, kNoteColumn)->toolTip(), table.item(row, kNoteColumn)->text());
        }
    }
};

QUORVEL_WINDOW_TEST_MAIN(ComparisonWindowTest)
#include "comparison_window_test.moc"
