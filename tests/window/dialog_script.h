#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "window/dialogs.h"

namespace quorvel::testing {

// Answers the window's dialogs for a test and keeps what each one was asked to show.
// Answers are taken in order, one queue per kind of dialog; a dialog without an answer
// queued is still recorded, and a message box is then closed with OK, a file or font dialog
// cancelled.
class DialogScript : public Dialogs {
public:
    DialogScript() = default;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The buttons the user presses, in order; QMessageBox::Help stands for "&Help", which
    // leaves the box open. `whileShown` runs while the box is open, after the presses.
    void AnswerMessage(std::vector<QMessageBox::StandardButton> presses = {QMessageBox::Ok},
                       std::function<void()> whileShown = {});
    // A path to confirm, or nothing to cancel.
    void AnswerFile(std::optional<QString> path);
    // Files to confirm with the filter chosen (empty: the one the request selected), or nothing
    // to cancel. File answers of both kinds share one queue.
    void AnswerFiles(std::optional<FileChoice> choice);
    void AnswerFont(std::optional<FontChoice> choice);

    const std::vector<MessageRequest>& Messages() const { return messages_; }
    const std::vector<FileRequest>& Files() const { return files_; }
    const std::vector<FontRequest>& Fonts() const { return fonts_; }
    // Dialogs that came without an answer queued.
    int Unanswered() const { return unanswered_; }

    QMessageBox::StandardButton ShowMessage(QWidget* parent, const MessageRequest& request,
                                            const std::function<void()>& help) override;
    std::optional<QString> AskFile(QWidget* parent, const FileRequest& request) override;
    std::optional<FileChoice> ChooseFiles(QWidget* parent, const FileRequest& request) override;
    std::optional<FontChoice> AskFont(QWidget* parent, const FontRequest& request) override;

private:
    struct MessageAnswer {
        std::vector<QMessageBox::StandardButton> presses;
        std::function<void()> whileShown;
    };

    std::deque<MessageAnswer> messageAnswers_;
    std::deque<std::optional<FileChoice>> fileAnswers_;
    std::deque<std::optional<FontChoice>> fontAnswers_;
    std::vector<MessageRequest> messages_;
    std::vector<FileRequest> files_;
    std::vector<FontRequest> fonts_;
    int unanswered_ = 0;
};

}  // namespace quorvel::testing
