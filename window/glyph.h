#pragma once

#include <QIcon>
#include <QString>

namespace quorvel {

// A button picture from one bitmap of two 16 x 16 images side by side: the normal look on the
// left, the greyed look on the right.
QIcon TwoStateGlyph(const QString& resource);

inline constexpr int kGlyphSize = 16;

}  // namespace quorvel
