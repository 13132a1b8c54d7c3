#include "window/dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

#include "window/checked_file_dialog.h"
#include "window/font_color_dialog.h"
#include "window/name_only_icon_provider.h"

namespace quorvel {
namespace {

// Wide enough for the name column and whole Size, Type and Date Modified columns.
constexpr QSize kFileDialogSize(860, 480);

// Qt sizes the detail columns by a fixed sample text, which cuts real sizes and dates.
void FitDetailColumns(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (model == nullptr || details == nullptr) {
        return;
    }
    // The names take what the other columns leave.
    details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, details, [details] {
        for (int column = 1; column < details->header()->count(); ++column) {
            details->resizeColumnToContents(column);
        }
    });
}

}  // namespace

QMessageBox::StandardButton QtDialogs::ShowMessage(QWidget* parent, const MessageRequest& request,
                                                   const std::function<void()>& help) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    // Window-modal, so that the help viewer stays usable while the box is open.
    box.setWindowModality(Qt::WindowModal);
    if (request.defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(request.defaultButton);
    }
    if (request.helpButton) {
        const auto showHelp = [&help] {
            if (help) {
                help();
            }
        };
        QPushButton* helpButton = box.addButton(QObject::tr("&Help"), QMessageBox::HelpRole);
        // Every button of a QMessageBox closes it; this one must not.
        QObject::disconnect(helpButton, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(helpButton, &QAbstractButton::clicked, &box, showHelp);
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &box);
        QObject::connect(f1, &QShortcut::activated, &box, showHelp);
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

std::optional<QString> QtDialogs::AskFile(QWidget* parent, const FileRequest& request) {
    const std::optional<FileChoice> choice = ChooseFiles(parent, request);
    if (!choice) {
        return std::nullopt;
    }
    return choice->files.constFirst();
}

std::optional<FileChoice> QtDialogs::ChooseFiles(QWidget* parent, const FileRequest& request) {
    NameOnlyIconProvider icons;
    CheckedFileDialog dialog(parent, request.title);
    // Qt's own dialog, so that the icon provider decides what is read: a platform dialog may
    // open every file it lists.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&icons);
    const bool save = request.mode == FileRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mode == FileRequest::Mode::OpenSeveral ? QFileDialog::ExistingFiles
                                                                      : QFileDialog::AnyFile);
    // The program asks itself before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(request.nameFilters);
    dialog.selectNameFilter(request.selectedFilter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension takes the one of the filter in use.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         const qsizetype dot = filter.lastIndexOf(QStringLiteral("*."));
                         if (dot >= 0) {
                             dialog.setDefaultSuffix(filter.mid(dot + 2).chopped(1));
                         }
                     });
    if (!request.initialFile.isEmpty()) {
        dialog.selectFile(request.initialFile);
    } else if (!request.initialFolder.isEmpty()) {
        dialog.setDirectory(request.initialFolder);
    }
    FitDetailColumns(dialog);
    dialog.resize(fileDialogSize_.isValid() ? fileDialogSize_ : kFileDialogSize);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    fileDialogSize_ = dialog.size();
    if (!accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FileChoice{dialog.selectedFiles(), dialog.selectedNameFilter()};
}

std::optional<FontChoice> QtDialogs::AskFont(QWidget* parent, const FontRequest& request) {
    FontColorDialog dialog(request.initial, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}

Dialogs& SystemDialogs() {
    static QtDialogs dialogs;
    return dialogs;
}

}  // namespace quorvel
