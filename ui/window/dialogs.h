#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace quorvel {

// Every modal dialog of the program goes through these functions, so that tests can answer
// them without a running dialog. The program always shows the real Qt dialog.

struct MessageRequest {
    QString title;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Adds a "&Help" button that calls the help action and leaves the box open.
    bool helpButton = false;
    QString text;
};

struct FileRequest {
    enum class Mode { Open, OpenSeveral, Save };
    Mode mode = Mode::Open;
    QString title;  // empty: the platform's own
    QStringList nameFilters;
    QString selectedFilter;
    QString initialFile;
    QString defaultSuffix;
};

// What a file dialog closed with: the chosen files with their full paths (one, unless the
// request was for several) and the name filter that was selected.
struct FileChoice {
    QStringList files;
    QString filter;
};

struct FontChoice {
    QFont font;
    QColor color;
};

struct FontRequest {
    FontChoice initial;
};

// Shows the box and gives the button that closed it.
QMessageBox::StandardButton ShowMessage(QWidget* parent, const MessageRequest& request,
                                        const std::function<void()>& help = {});

// The chosen file with its full path, or nothing when the user cancels.
std::optional<QString> AskFile(QWidget* parent, const FileRequest& request);

// The same dialog, giving the whole choice.
std::optional<FileChoice> ChooseFiles(QWidget* parent, const FileRequest& request);

std::optional<FontChoice> AskFont(QWidget* parent, const FontRequest& request);

// Stands in for the user in front of the dialogs.
class DialogAnswerer {
public:
    virtual ~DialogAnswerer() = default;
    // `help` stands for a press of the "&Help" button.
    virtual QMessageBox::StandardButton AnswerMessage(const MessageRequest& request,
                                                      const std::function<void()>& help) = 0;
    virtual std::optional<QString> AnswerFile(const FileRequest& request) = 0;
    virtual std::optional<FileChoice> AnswerFiles(const FileRequest& request) = 0;
    virtual std::optional<FontChoice> AnswerFont(const FontRequest& request) = 0;
};

// Installs `answerer` for the whole process (null: the real dialogs). Tests only.
void SetDialogAnswerer(DialogAnswerer* answerer);

}  // namespace quorvel
