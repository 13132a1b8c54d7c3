#include "window/checked_file_dialog.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace quorvel {

CheckedFileDialog::CheckedFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {}

void CheckedFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.size() != 1) {
        QFileDialog::accept();
        return;
    }
    const QFileInfo chosen(files.constFirst());
    if (chosen.isDir()) {
        // Qt opens the folder but keeps its path in the name field and the folder selected in
        // the listing, and either one stands in for the next name typed. Clearing the field
        // selects again, so the selection goes last.
        setDirectory(chosen.absoluteFilePath());
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->clear();
        }
        if (auto* listing = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            listing->clearSelection();
        }
        return;
    }
    if (acceptMode() == AcceptSave && !chosen.absoluteDir().exists()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nThe folder does not exist.\nCheck the path and try again.")
                                 .arg(chosen.filePath()));
        return;
    }
    QFileDialog::accept();
}

}  // namespace quorvel
