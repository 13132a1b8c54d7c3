#pragma once

#include <QFont>
#include <QList>

class QWidget;

namespace quorvel {

// Sets and gives the window's font: "MS Sans Serif" at 11 pixels where the system has it, else
// the first of the system's sans-serif face at 11, 10 and 9 pixels, upright or semi-condensed,
// then condensed, in which every caption of `window` fits its control's fixed size. The
// controls keep their places and sizes; only the font gives way. `except` are controls that
// fit their captions themselves.
QFont ChooseWindowFont(QWidget& window, const QList<const QWidget*>& except);

// Whether the caption of every label, check box, button, group box and date list of `root`
// fits its control at the controls' current fonts.
bool CaptionsFit(const QWidget& root, const QList<const QWidget*>& except);

// Shrinks the label's font, keeping its face, until its caption fits the label's width.
void ShrinkToFit(QWidget& label, int smallestPixelSize);

}  // namespace quorvel
