/*
 * Runs the file dialog in a loop that ends in two ways: with nothing when the dialog gives no
 * file, or with the choice once its path is free or the user agrees to replace what is there. Each
 * round writes the filter, suffix and name into the request before it tests the path, so a retry
 * starts from the last answer.
 */
#include "window/save_target.h"

#include <QFileInfo>

#include "window/controller_services.h"

namespace quorvel {
namespace {

class SaveTexts {
    Q_DECLARE_TR_FUNCTIONS(SaveTexts)

public:
    static QString Title() { return tr("Save As"); }
    static QString ReadOnly(const QString& path) {
        return tr("%1\nThis file is set to read-only.\nTry again with a different file name.")
            .arg(path);
    }
    static QString Replace(const QString& path) {
        return tr("%1 already exists.\nDo you want to replace it?").arg(path);
    }
};

// Takes what follows the last "*." and drops the closing parenthesis: "PNG picture (*.png)" gives
// "png". A filter without "*.", such as "All files (*)", gives an empty suffix.
QString SuffixOf(const QString& filter) {
    const qsizetype dot = filter.lastIndexOf(QStringLiteral("*."));
    return dot < 0 ? QString() : filter.mid(dot + 2).chopped(1);
}

}  // namespace

std::optional<FileChoice> AskSaveTarget(ControllerServices& window, FileRequest& request) {
    request.mode = FileRequest::Mode::Save;
    for (;;) {
        const std::optional<FileChoice> choice = window.AskForFiles(request);
        if (!choice || choice->files.isEmpty()) {
            return std::nullopt;
        }
        request.selectedFilter = choice->filter;
        request.defaultSuffix = SuffixOf(choice->filter);
        const QString& path = choice->files.constFirst();
        request.initialFile = path;
        const QFileInfo chosen(path);
        // The existence test comes first because a path with no file has no owner permission
        // either, and a new name would be refused as read-only.
        if (chosen.exists() && !chosen.permission(QFileDevice::WriteOwner)) {
            MessageRequest refusal;
            refusal.title = SaveTexts::Title();
            refusal.icon = QMessageBox::Warning;
            refusal.text = SaveTexts::ReadOnly(path);
            window.Ask(refusal);
            continue;
        }
        if (chosen.exists()) {
            MessageRequest question;
            question.title = SaveTexts::Title();
            question.icon = QMessageBox::Warning;
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::No;
            question.text = SaveTexts::Replace(path);
            // As in the save dialog itself: No goes back to choosing a name.
            if (window.Ask(question) != QMessageBox::Yes) {
                continue;
            }
        }
        return choice;
    }
}

}  // namespace quorvel
