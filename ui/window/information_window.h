#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <string_view>

namespace quorvel {

// The information window: lines are only appended, or all cleared. Appended lines are
// collected and shown together at Flush(), which the window calls at the end of each event
// and before each modal dialog; a large log appends a hundred thousand lines in one event.
class InformationWindow : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit InformationWindow(QWidget* parent);

    void AppendLine(std::string_view line);
    void ClearLines();
    void Flush();
    // Scrolls to the first line: a report is read from its top, a call list from its end.
    void ShowFirstLine();

    // The lines shown, first to last (pending lines are not shown yet).
    QStringList Lines() const;

private:
    int shownLines_ = 0;
    QStringList pending_;
};

}  // namespace quorvel
