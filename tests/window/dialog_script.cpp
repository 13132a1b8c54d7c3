#include "tests/window/dialog_script.h"

namespace quorvel::testing {

void DialogScript::AnswerMessage(std::vector<QMessageBox::StandardButton> presses,
                                 std::function<void()> whileShown) {
    messageAnswers_.push_back({std::move(presses), std::move(whileShown)});
}

void DialogScript::AnswerFile(std::optional<QString> path) {
    fileAnswers_.push_back(std::move(path));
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
    const MessageAnswer answer = std::move(messageAnswers_.front());
    messageAnswers_.pop_front();
    QMessageBox::StandardButton closedWith = QMessageBox::NoButton;
    for (const QMessageBox::StandardButton press : answer.presses) {
        if (press == QMessageBox::Help) {
            if (request.helpButton && help) {
                help();
            }
            continue;
        }
        if (closedWith == QMessageBox::NoButton) {
            closedWith = press;
        }
    }
    if (answer.whileShown) {
        answer.whileShown();
    }
    return closedWith;
}

std::optional<QString> DialogScript::AskFile(QWidget*, const FileRequest& request) {
    files_.push_back(request);
    if (fileAnswers_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // Moving the optional itself trips g++ 12's -Wmaybe-uninitialized at -O3.
    const bool confirmed = fileAnswers_.front().has_value();
    QString file = confirmed ? std::move(*fileAnswers_.front()) : QString();
    fileAnswers_.pop_front();
    return confirmed ? std::optional<QString>(std::move(file)) : std::nullopt;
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
