/*
 * Plays the user for the window's dialogs. A test queues its answers first; each dialog then
 * records its request and takes the front answer of its kind's queue. With an empty queue the
 * dialog is counted as unanswered and returns at once, so a test does not hang on it.
 */
#include "tests/window/dialog_script.h"

namespace quorvel::testing {

void DialogScript::AnswerMessage(std::vector<QMessageBox::StandardButton> presses,
                                 std::function<void()> whileShown) {
    messageAnswers_.push_back({std::move(presses), std::move(whileShown)});
}

void DialogScript::AnswerFile(std::optional<QString> path) {
    if (path) {
        fileAnswers_.push_back(FileChoice{{*path}, {}});
    } else {
        fileAnswers_.push_back(std::nullopt);
    }
}

void DialogScript::AnswerFiles(std::optional<FileChoice> choice) {
    fileAnswers_.push_back(std::move(choice));
}

void DialogScript::AnswerFont(std::optional<FontChoice> choice) {
    fontAnswers_.push_back(std::move(choice));
}

QMessageBox::StandardButton DialogScript::ShowMessage(QWidget*, const MessageRequest& request,
                                                      const std::function<void()>& help) {
    messages_.push_back(request);
    if (messageAnswers_.empty()) {
        ++unanswered_;
        return QMessageBox::Ok;
    }
    // The answer leaves the queue before its callbacks run, since these may open another message
    // box that takes the next answer.
    const MessageAnswer answer = std::move(messageAnswers_.front());
    messageAnswers_.pop_front();
    QMessageBox::StandardButton closedWith = QMessageBox::NoButton;
    for (const QMessageBox::StandardButton press : answer.presses) {
        if (press == QMessageBox::Help) {
            // A Help press has an effect only if the request shows the button and a handler was
            // given.
            if (request.helpButton && help) {
                help();
            }
            continue;
        }
        // The first press other than Help decides the result: {Help, Ok} runs the help and returns
        // Ok. Without such a press the result is NoButton.
        if (closedWith == QMessageBox::NoButton) {
            closedWith = press;
        }
    }
    if (answer.whileShown) {
        answer.whileShown();
    }
    return closedWith;
}

std::optional<QString> DialogScript::AskFile(QWidget* parent, const FileRequest& request) {
    // Goes through ChooseFiles, so the request is recorded and counted once, there. An answer
    // without files counts as a cancel.
    const std::optional<FileChoice> choice = ChooseFiles(parent, request);
    if (!choice || choice->files.isEmpty()) {
        return std::nullopt;
    }
    return choice->files.constFirst();
}

std::optional<FileChoice> DialogScript::ChooseFiles(QWidget*, const FileRequest& request) {
    files_.push_back(request);
    if (fileAnswers_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // Moving the optional itself trips g++ 12's -Wmaybe-uninitialized at -O3.
    const bool confirmed = fileAnswers_.front().has_value();
    FileChoice choice = confirmed ? std::move(*fileAnswers_.front()) : FileChoice();
    fileAnswers_.pop_front();
    if (!confirmed) {
        return std::nullopt;
    }
    // Answers queued by AnswerFile carry no filter, so they get the request's own.
    if (choice.filter.isEmpty()) {
        choice.filter = request.selectedFilter;
    }
    return choice;
}

std::optional<FontChoice> DialogScript::AskFont(QWidget*, const FontRequest& request) {
    fonts_.push_back(request);
    if (fontAnswers_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    std::optional<FontChoice> answer = std::move(fontAnswers_.front());
    fontAnswers_.pop_front();
    return answer;
}

}  // namespace quorvel::testing
