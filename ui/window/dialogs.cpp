/*
 * Sends each dialog request either to the installed answerer, which settles it before a Qt dialog
 * is built, or to a real dialog that blocks until it closes. ShowMessage, ChooseFiles and AskFont
 * run dialogs of their own, while AskFile runs ChooseFiles and keeps the first name. A cancelled
 * file or font dialog comes back as nullopt, so callers must test for it.
 */
#include "ui/window/dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>

namespace quorvel {
namespace {

// Not owned: whoever installs an answerer keeps it alive until another one or null replaces it.
DialogAnswerer* installedAnswerer = nullptr;

}  // namespace

void SetDialogAnswerer(DialogAnswerer* answerer) { installedAnswerer = answerer; }

QMessageBox::StandardButton ShowMessage(QWidget* parent, const MessageRequest& request,
                                        const std::function<void()>& help) {
    if (installedAnswerer != nullptr) {
        return installedAnswerer->AnswerMessage(request, help);
    }
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    // Window-modal, so that the help viewer stays usable while the box is open.
    box.setWindowModality(Qt::WindowModal);
    if (request.defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(request.defaultButton);
    }
    if (request.helpButton) {
        QPushButton* helpButton = box.addButton(QObject::tr("&Help"), QMessageBox::HelpRole);
        // Every button of a QMessageBox closes it; this one must not.
        QObject::disconnect(helpButton, &QAbstractButton::clicked, nullptr, nullptr);
        // Capturing `help` by reference holds because exec() below does not return until the box
        // is closed, and the box dies with this call.
        QObject::connect(helpButton, &QAbstractButton::clicked, &box, [&help] {
            if (help) {
                help();
            }
        });
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

std::optional<QString> AskFile(QWidget* parent, const FileRequest& request) {
    if (installedAnswerer != nullptr) {
        return installedAnswerer->AnswerFile(request);
    }
    const std::optional<FileChoice> choice = ChooseFiles(parent, request);
    if (!choice) {
        return std::nullopt;
    }
    // ChooseFiles turns an empty selection into nullopt, so a first file exists here.
    return choice->files.constFirst();
}

std::optional<FileChoice> ChooseFiles(QWidget* parent, const FileRequest& request) {
    if (installedAnswerer != nullptr) {
        return installedAnswerer->AnswerFiles(request);
    }
    QFileDialog dialog(parent, request.title);
    const bool save = request.mode == FileRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile serves Open as well as Save, so Open can give the name of a file that does not
    // exist.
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
                             // For "Text files (*.txt)" the last "*." is at 12, mid(14) gives
                             // "txt)" and chopping the bracket leaves "txt". With several patterns
                             // the last one counts; a filter without "*." keeps the suffix set
                             // before.
                             dialog.setDefaultSuffix(filter.mid(dot + 2).chopped(1));
                         }
                     });
    if (!request.initialFile.isEmpty()) {
        dialog.selectFile(request.initialFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FileChoice{dialog.selectedFiles(), dialog.selectedNameFilter()};
}

std::optional<FontChoice> AskFont(QWidget* parent, const FontRequest& request) {
    if (installedAnswerer != nullptr) {
        return installedAnswerer->AnswerFont(request);
    }
    bool confirmed = false;
    // On cancel getFont still returns a font, the initial one, so only the flag tells a cancel
    // from a choice.
    const QFont font = QFontDialog::getFont(&confirmed, request.initial.font, parent);
    if (!confirmed) {
        return std::nullopt;
    }
    // Qt's font dialog offers no colour; the colour stays as it was.
    return FontChoice{font, request.initial.color};
}

}  // namespace quorvel
