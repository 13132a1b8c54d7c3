// The window as a whole: its fixed size and title buttons, and captions that fit their
// controls at the font the window chose.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"

using quorvel::testing::WindowFixture;

namespace {

// Puts up the whole window with a log loaded and measures what Qt laid out. Each test makes its
// own WindowFixture and calls WithLog and then Show before it looks at any control. Caption and
// NeededWidth turn a control into the width its text takes, and everyCaptionFitsItsControl
// compares that with the real width; the other tests hold fixed sizes, tab names and picture
// sizes. Caption drops each & because Qt draws a mnemonic as an underline, not as a character, so
// counting it would make captions look too wide.
QString Caption(QString text) { return text.remove(u'&'); }

// The width a caption needs in its control, from the font's metrics and the style's spacings.
int NeededWidth(const QWidget& control) {
    // The control's own font and style are used, so a control with a font of its own is measured
    // in that font.
    const QFontMetrics metrics = control.fontMetrics();
    const QStyle& style = *control.style();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // The text is measured as it stands: QLabel takes & for a mnemonic only when it has a
        // buddy.
        return metrics.horizontalAdvance(label->text());
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        // The box and the gap beside it share the width with the text: a text of 80, an indicator
        // of 13 and a spacing of 6 need 99 pixels.
        return metrics.horizontalAdvance(Caption(box->text())) +
               style.pixelMetric(QStyle::PM_IndicatorWidth) +
               style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        // An icon takes its width plus a gap of 4 pixels, so a 16 pixel icon adds 20; a button
        // without one adds nothing.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return metrics.horizontalAdvance(Caption(button->text())) + icon +
               2 * style.pixelMetric(QStyle::PM_ButtonMargin);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return metrics.horizontalAdvance(Caption(group->title()));
    }
    // Zero means nothing to measure; the caller passes over such a control, as it does a label
    // with no text.
    return 0;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theWindowHasAFixedSizeAndNoMaximise() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const QWidget& window = f.Window();
        QCOMPARE(window.windowTitle(), QString("Quorvel"));
        QCOMPARE(window.size(), QSize(535, 337));
        // Equal minimum and maximum sizes are what stop the user from resizing the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const auto* notebook = f.Find<QTabWidget>("TabbedNotebook");
        QCOMPARE(notebook->geometry(), QRect(84, 4, 449, 301));
        const QStringList pages = {"Output", "Price Setup", "Logfile Setup", "Info"};
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(notebook->tabText(i), pages[i]);
        }
    }

    void theSummaryTabFitsInTheTabRow() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const QTabBar* tabs = f.Find<QTabWidget>("TabbedNotebook")->tabBar();
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->tabText(4), QString("Summary"));
        // QRect::right() is the last pixel inside the rectangle, hence the strict comparison: in a
        // row 449 wide, 448 still fits and 449 does not.
        QVERIFY2(tabs->tabRect(4).right() < tabs->width(),
                 qPrintable(QString("the tabs end at %1 of %2")
                                .arg(tabs->tabRect(4).right())
                                .arg(tabs->width())));
    }

    void everyPictureIsLoaded() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        for (const char* name : {"bitRecalc", "bitFont", "bitSave", "bStat", "bitClose"}) {
            const QIcon icon = f.Find<QPushButton>(name)->icon();
            const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
            const QImage greyed = icon.pixmap(16, QIcon::Disabled).toImage();
            // QIcon may hand back a smaller pixmap than asked for, so the size check also catches
            // a picture that is too small.
            QVERIFY2(!normal.isNull() && normal.size() == QSize(16, 16), name);
            QVERIFY2(greyed != normal, name);
        }
        QCOMPARE(f.Find<QLabel>("Quorvellogo")->pixmap().size(), QSize(46, 219));
        QCOMPARE(f.Find<QLabel>("Myself")->pixmap().size(), QSize(150, 214));
    }

    void everyCaptionFitsItsControl() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const QList<QWidget*> controls = f.Window().findChildren<QWidget*>();
        QStringList checked;
        for (const QWidget* control : controls) {
            const auto* label = qobject_cast<const QLabel*>(control);
            // A wrapped label grows downwards, so its height at the present width is compared
            // instead of the length of its text.
            if (label != nullptr && label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(control->objectName()));
                checked.append(control->objectName());
            } else if (const int needed = NeededWidth(*control); needed > 0) {
                QVERIFY2(needed <= control->width(),
                         qPrintable(QString("%1 needs %2 pixels, has %3")
                                        .arg(control->objectName())
                                        .arg(needed)
                                        .arg(control->width())));
                checked.append(control->objectName());
            }
        }
        // Each kind of control, on every page and on the window itself.
        for (const char* name :
             {"Label24", "cbExtInfo", "bitRecalc", "GroupBox1", "Label6", "cbSaturdays",
              "bPriceSetupCancel", "GroupBox4", "Label16", "cbReduceSize", "Label19", "Label21",
              "bitClose", "Label29", "Label30", "bCompare"}) {
            // Guards against a pass that checked nothing: a control that was renamed, or whose
            // text is missing, would otherwise be skipped in silence.
            QVERIFY2(checked.contains(name), name);
        }
    }
};

QUORVEL_WINDOW_TEST_MAIN(LayoutTest)
#include "layout_test.moc"
