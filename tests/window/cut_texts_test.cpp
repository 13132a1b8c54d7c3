// Texts of the token and total fields: the defaults and large totals show whole at the font
// the window chose, and a text no font can fit shows whole as the field's tooltip.
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include "analysis/window_services.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"

using quorvel::TotalField;
using quorvel::testing::WindowFixture;

namespace {

// The room a line edit gives its text before it scrolls it: the style's contents rectangle
// without the text margins, the 2 pixels QLineEdit keeps on either side, and its cursor.
int Room(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QRect contents =
        field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.marginsRemoved(field.textMargins()).width() - 2 * 2 - 1;
}

QString Shortfall(const QLineEdit& field, const QString& text) {
    return QString("%1 shows \"%2\" in %3 pixels, needs %4")
        .arg(field.objectName(), text)
        .arg(Room(field))
        .arg(field.fontMetrics().horizontalAdvance(text));
}

}  // namespace

class CutTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void defaultTokensAndLargeTotalsShowWhole() {
        WindowFixture f;
        f.Show();
        const QList<QPair<const char*, QString>> shown = {
            {"eDialing", "Dialing"},
            {"eConnection", "Connection established"},
            {"eHangup", "Hanging up the modem."},
            {"eDialPrice", "9999999,00 (65535 dials)"},
            {"eDialPrice", "1,234568E7 (65535 dials)"},
            {"eMinutesPrice", "9999999,00 (65535 connects)"},
            {"eMinutesPrice", "1,234568E7 (65535 connects)"},
            {"eTotal", "9999999,00"},
            {"eTotal", "1,234568E7"},
        };
        for (const auto& [name, text] : shown) {
            const auto* field = f.Find<QLineEdit>(name);
            QVERIFY2(field->fontMetrics().horizontalAdvance(text) <= Room(*field),
                     qPrintable(Shortfall(*field, text)));
        }
        QCOMPARE(f.Text("eConnection"), QString("Connection established"));
    }

    void aCutTokenShowsWholeAsItsTip() {
        WindowFixture f;
        f.Show();
        const auto* connection = f.Find<QLineEdit>("eConnection");
        const QString hint = connection->toolTip();
        QCOMPARE(hint, QString("Token \"Connection established\""));

        const QString longer = "Connection established at 115200 bps";
        f.Type("eConnection", longer);
        QCOMPARE(connection->toolTip(), longer);
        f.Type("eConnection", "CONNECT");
        QCOMPARE(connection->toolTip(), hint);

        // No font of the window fits the default *173* token in its field.
        const auto* token173 = f.Find<QLineEdit>("e173Dialing");
        QVERIFY(token173->fontMetrics().horizontalAdvance(token173->text()) > Room(*token173));
        QCOMPARE(token173->toolTip(), QString("Send: ATDT*###*(##)######"));
    }

    void aCutTotalShowsWholeAsItsTip() {
        WindowFixture f;
        f.Show();
        auto* minutes = f.Find<QLineEdit>("eMinutesPrice");
        const QString hint = minutes->toolTip();
        const QString huge = "1,234568E12 (4294967295 connects)";
        f.Window().SetTotalText(TotalField::MinutesPrice, huge.toStdString());
        QCOMPARE(minutes->text(), huge);
        QCOMPARE(minutes->toolTip(), huge);
        f.Window().SetTotalText(TotalField::MinutesPrice, "0,00 (0 connects)");
        QCOMPARE(minutes->toolTip(), hint);
        QCOMPARE(hint, QString("Total price for all minutes"));
    }
};

QUORVEL_WINDOW_TEST_MAIN(CutTextsTest)
#include "cut_texts_test.moc"
