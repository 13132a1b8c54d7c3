/*
 * Collects lines in pending_ and writes them to the document in one edit at Flush(). shownLines_
 * counts the lines already written, which tells an empty document from one holding a single blank
 * line.
 */
#include "ui/window/information_window.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/window/text_conversion.h"

namespace quorvel {

InformationWindow::InformationWindow(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this the document would keep undo history for each flushed batch.
    setUndoRedoEnabled(false);
}

// A line must hold no line break: it would become two blocks but count as one in shownLines_.
void InformationWindow::AppendLine(std::string_view line) { pending_.append(ToQString(line)); }

void InformationWindow::ClearLines() {
    pending_.clear();
    clear();
    shownLines_ = 0;
}

void InformationWindow::Flush() {
    if (pending_.isEmpty()) {
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document still holds one empty block; the first line goes into it.
    if (shownLines_ > 0) {
        cursor.insertBlock();
    }
    cursor.insertText(pending_.join(u'\n'));
    shownLines_ += static_cast<int>(pending_.size());
    pending_.clear();
    // Like a memo that has lines added, the view follows the last line.
    moveCursor(QTextCursor::End);
    // Moving to the end of a long last line can scroll the view sideways; this brings the line
    // starts back.
    horizontalScrollBar()->setValue(0);
}

void InformationWindow::ShowFirstLine() {
    Flush();
    moveCursor(QTextCursor::Start);
}

QStringList InformationWindow::Lines() const {
    QStringList lines;
    lines.reserve(shownLines_);
    QTextBlock block = document()->firstBlock();
    // The count is the limit because an empty document still has one block, which must not be
    // reported as a line.
    for (int i = 0; i < shownLines_ && block.isValid(); ++i, block = block.next()) {
        lines.append(block.text());
    }
    return lines;
}

}  // namespace quorvel
