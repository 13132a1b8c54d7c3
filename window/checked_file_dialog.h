#pragma once

#include <QFileDialog>

namespace quorvel {

// Qt's file dialog with the checks of a typed name that it leaves out: a folder it names opens
// and leaves the name field empty for the next name, and a save refuses a name in a folder that
// does not exist and stays open.
class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const QString& caption);

    void accept() override;
};

}  // namespace quorvel
