#pragma once

#include <QByteArray>

class QGraphicsView;

namespace quorvel {

enum class PictureFormat { Png, Svg };

// What `view` shows, at its size, as the bytes of a PNG or an SVG file; the SVG keeps the
// bars and texts as shapes and text.
QByteArray ViewPicture(QGraphicsView& view, PictureFormat format);

}  // namespace quorvel
