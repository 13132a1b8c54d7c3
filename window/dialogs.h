#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace quorvel {

struct MessageRequest {
    QString title;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Adds a "&Help" button that calls the help action and leaves the box open; F1 does the
    // same.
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
    // Without an initial file: the folder to open in, with an empty name.
    QString initialFolder;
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

// The modal dialogs of the window. The window is given one, as it is given its clock, so that
// tests can stand in for the user.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the box and gives the button that closed it; `help` is the "&Help" button's action.
    virtual QMessageBox::StandardButton ShowMessage(QWidget* parent, const MessageRequest& request,
                                                    const std::function<void()>& help) = 0;
    // The chosen file with its full path, or nothing when the user cancels.
    virtual std::optional<QString> AskFile(QWidget* parent, const FileRequest& request) = 0;
    // The same dialog, giving the whole choice: every file chosen and the filter in use.
    virtual std::optional<FileChoice> ChooseFiles(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<FontChoice> AskFont(QWidget* parent, const FontRequest& request) = 0;
};

// Qt's dialogs. The file dialogs list a folder without reading the files in it, and open at
// the size the user last gave one of them.
class QtDialogs : public Dialogs {
public:
    QMessageBox::StandardButton ShowMessage(QWidget* parent, const MessageRequest& request,
                                            const std::function<void()>& help) override;
    std::optional<QString> AskFile(QWidget* parent, const FileRequest& request) override;
    std::optional<FileChoice> ChooseFiles(QWidget* parent, const FileRequest& request) override;
    std::optional<FontChoice> AskFont(QWidget* parent, const FontRequest& request) override;

private:
    QSize fileDialogSize_;
};

// The dialogs of the program's run.
Dialogs& SystemDialogs();

}  // namespace quorvel
