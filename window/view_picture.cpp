/*
 * Paints the visible part of a graphics view into a memory buffer, as SVG or PNG.
 */
#include "window/view_picture.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace quorvel {

QByteArray ViewPicture(QGraphicsView& view, PictureFormat format) {
    const QSize size = view.viewport()->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter(&svg);
        view.render(&painter);
        // The generator writes its document to the buffer when painting ends, so this has to come
        // before the return.
        painter.end();
        return bytes;
    }
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, which would show wherever the view paints nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace quorvel
