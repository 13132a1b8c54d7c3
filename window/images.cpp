/*
 * Registers the pictures from outside the namespace, as Q_INIT_RESOURCE requires.
 */
#include "window/images.h"

#include <QtGlobal>

static void RegisterImageResource() { Q_INIT_RESOURCE(images); }

namespace quorvel {

void RegisterImages() { RegisterImageResource(); }

}  // namespace quorvel
