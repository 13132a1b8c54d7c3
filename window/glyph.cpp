/*
 * Cuts one bitmap into two square pictures and makes them an icon's normal and disabled looks.
 */
#include "window/glyph.h"

#include <QPixmap>

namespace quorvel {

QIcon TwoStateGlyph(const QString& resource) {
    const QPixmap both(resource);
    QIcon icon;
    icon.addPixmap(both.copy(0, 0, kGlyphSize, kGlyphSize), QIcon::Normal);
    icon.addPixmap(both.copy(kGlyphSize, 0, kGlyphSize, kGlyphSize), QIcon::Disabled);
    return icon;
}

}  // namespace quorvel
