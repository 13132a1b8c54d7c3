#pragma once

#include <QFont>
#include <QList>
#include <vector>

#include "window/cut_text.h"

class QWidget;

namespace quorvel {

// Sets the window's font: "MS Sans Serif" at 11 pixels where the system has it, else
// the first of the system's sans-serif face at 11, 10 and 9 pixels, upright or semi-condensed,
// then condensed, in which every caption of `window` fits its control's fixed size (when none
// does, the last and smallest, which cuts the fewest captions), and each of `texts` fits its
// field. The controls keep their places and sizes; only the font gives way. `except` are
// controls that fit their captions themselves.
void ChooseWindowFont(QWidget& window, const QList<const QWidget*>& except,
                      const std::vector<FieldText>& texts);

// Shrinks the label's font, keeping its face, until its caption fits the label's width.
void ShrinkToFit(QWidget& label, int smallestPixelSize);

}  // namespace quorvel
