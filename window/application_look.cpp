/*
 * Switches the whole application to Qt's "Windows" style, or leaves the style alone if the factory
 * has none.
 */
#include "window/application_look.h"

#include <QApplication>
#include <QStyleFactory>

namespace quorvel {

void UseClassicStyle() {
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(classic);
    }
}

}  // namespace quorvel
