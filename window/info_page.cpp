/*
 * Builds a page of fixed places: a panel with a title line, two wrapped notices and a picture
 * beside them. The constructor leaves the title's font alone; FitTitle sets it later and has it
 * shrunk to the room there is.
 */
#include "window/info_page.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include "analysis/window_services.h"
#include "window/controls.h"
#include "window/window_font.h"

namespace quorvel {
namespace {

constexpr int kTitlePixelSize = 24;
constexpr int kSmallestTitlePixelSize = 14;

QLabel* WrappedLabel(QWidget* parent, const char* name, QRect place, const QString& text) {
    auto* label = Place<QLabel>(parent, name, place, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

InfoPage::InfoPage(QWidget* parent) : QWidget(parent) {
    Panel1 = Place<QFrame>(this, "Panel1", {8, 12, 425, 249});
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Sunken);
    SetHelpContext(Panel1, kHelpInfo);
    // The page has no control of its own: the panel takes the focus, so that F1 finds its help.
    Panel1->setFocusPolicy(Qt::StrongFocus);

    // From x = 16 and 250 wide, the label ends at 266, just short of the picture at 272, so a
    // wider title has to shrink.
    Label19 = Place<QLabel>(Panel1, "Label19", {16, 16, 250, 29}, tr("Quorvel version 2.5.1"));

    Label20 = WrappedLabel(
        Panel1, "Label20", {12, 96, 257, 45},
        tr("Quorvel is free software: share and change it under the GNU GPL, version 3 or "
           "later."));
    Label21 = WrappedLabel(
        Panel1, "Label21", {12, 144, 253, 73},
        tr("Quorvel comes as it is, without any warranty. You use it at your own risk; its "
           "author is not liable for any loss or damage that comes from its use."));

    Myself = Place<QLabel>(Panel1, "Myself", {272, 20, 150, 214});
    Myself->setPixmap(QPixmap(QStringLiteral(":/images/myself.png")));
    Myself->setToolTip(tr("Yeps, I did this!"));
}

void InfoPage::FitTitle() {
    QFont title;
    title.setBold(true);
    // Each call starts again from the full size, so an earlier shrinking does not carry over when
    // the font changes.
    title.setPixelSize(kTitlePixelSize);
    Label19->setFont(title);
    ShrinkToFit(*Label19, kSmallestTitlePixelSize);
}

}  // namespace quorvel
