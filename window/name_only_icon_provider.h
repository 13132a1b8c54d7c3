#pragma once

#include <QFileIconProvider>

namespace quorvel {

// Icons and type names for a file dialog, chosen by a file's name and kind alone. Qt's own
// provider reads a file to find its type, which blocks on a FIFO, a file of /proc or a slow
// mount and stalls the dialog.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

}  // namespace quorvel
