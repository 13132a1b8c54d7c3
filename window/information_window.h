#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QStringList>
#include <QTextLayout>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "window/line_search.h"
#include "window/line_store.h"

namespace quorvel {

class FindBar;
class ProgressStrip;

// The information window: read-only lines that are only appended, or all cleared. The lines
// live in a LineStore and only the rows in sight are laid out and drawn, so that millions of
// lines show at once. Appended lines show at Flush(), which the window calls at the end of each
// event, before each modal dialog and while a long run shows its progress. Text is selected with
// the mouse or the keyboard and copied with Ctrl+C; the font is the widget's, the text color
// the palette's Text. Ctrl+F opens a find bar that searches the lines' bytes, ASCII letters in
// either case, and marks every match in sight.
class InformationWindow : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit InformationWindow(QWidget* parent);

    void AppendLine(std::string_view line);
    void ClearLines();
    // Shows the lines appended since the last Flush; like a memo that has lines added, the
    // view follows the last line.
    void Flush();
    // Scrolls to the first line: a report is read from its top, a call list from its end.
    void ShowFirstLine();

    // The lines shown, first to last; lines appended since the last Flush are not shown yet.
    std::size_t LineCount() const { return shown_; }
    QString LineText(std::size_t index) const;
    QStringList Lines() const;

    // The selected text, its lines joined by line feeds.
    QString SelectedText() const;
    void SelectAll();
    // Puts the selected text on the clipboard; nothing when no text is selected.
    void Copy() const;

    // A strip at the bottom of the window shows `percent` while a long analysis runs.
    void ShowProgress(int percent);
    void HideProgress();
    // The strip, while it shows; null otherwise.
    const ProgressStrip* Progress() const;

    // Shows the find bar with the focus in its text field.
    void OpenFind();
    void CloseFind();
    // Select the next or the previous match of the find bar's text and bring it into sight.
    void FindNext();
    void FindPrevious();

signals:
    // Cancel on the progress strip was clicked.
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A place between two characters: a line, and a column counted in the line's shown text.
    struct Position {
        std::size_t line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position&) const = default;
    };

    int WidthOf(std::size_t line) const;
    Position EndOf(std::size_t line) const;
    Position PositionAt(QPoint point) const;
    qreal XOf(Position position) const;
    Position AtX(std::size_t line, qreal x) const;
    // Where a movement key takes the caret; the caret itself when the key moves nothing.
    Position MovedBy(const QKeyEvent& event, bool& handled) const;
    void MoveCaret(Position to, bool keepAnchor);
    void SelectWordAt(Position position);
    int FullRows() const;
    std::size_t FirstRow() const;
    void UpdateScrollBars();
    void EnsureVisible(Position position);
    void EnsureCaretVisible() { EnsureVisible(caret_); }
    // The find bar and the progress strip take the place of the last rows, the strip lowest.
    void PlaceBars();
    LinePlace PlaceOf(Position position) const;
    Position PositionOf(LinePlace place) const;
    void FindStep(bool forward);
    // The marks of the last search's matches in a row, as far as they are in sight.
    QList<QTextLayout::FormatRange> MatchesIn(std::size_t row, const QTextLayout& layout) const;

    LineStore lines_;
    std::size_t shown_ = 0;
    // The widest row in pixels that the view knows of: the line of the most bytes, and every
    // row drawn so far.
    int widest_ = 0;
    int rowHeight_ = 1;
    Position anchor_;
    Position caret_;
    bool selecting_ = false;
    // Scrolls on while a selecting drag holds the pointer above or below the rows.
    QBasicTimer dragScroll_;
    QPoint dragPoint_;
    ProgressStrip* progress_ = nullptr;
    FindBar* find_ = nullptr;
    // The text of the last find step, while the find bar is open.
    std::optional<LineSearch> search_;
};

}  // namespace quorvel
