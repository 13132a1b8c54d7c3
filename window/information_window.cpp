/*
 * Draws lines of text in a scroll area and lets the user select, copy and search them. AppendLine
 * only stores a line; Flush raises shown_ to the store's count, and painting, selecting and
 * searching stay below shown_. Keys and mouse turn into a Position of line and character, which
 * MoveCaret makes the caret; the selection is what lies between anchor_ and caret_, and nothing is
 * selected when they are equal. The store and its search count bytes, so PlaceOf and PositionOf
 * convert between the two. The vertical scroll bar counts rows, the horizontal one pixels.
 */
#include "window/information_window.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "window/find_bar.h"
#include "window/progress_strip.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

// Space between the frame and the text, as a text box leaves it.
constexpr int kMargin = 4;
constexpr int kProgressHeight = 20;
constexpr int kFindBarHeight = 24;
// The matches beside the current one, which is the selection.
const QColor kMatchColor(0xff, 0xe0, 0x60);
constexpr int kDragScrollMilliseconds = 50;

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A row's text laid out in one line, its left edge at x = 0.
class RowLayout : public QTextLayout {
public:
    RowLayout(const QString& text, const QFont& font) : QTextLayout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        setTextOption(option);
        beginLayout();
        createLine();
        endLayout();
    }

    QTextLine Line() const { return lineAt(0); }
};

// Columns count the characters shown, the store and its search count bytes: the two differ
// only in lines of UTF-8 beyond ASCII, where a match begins and ends between characters.
qsizetype CharactersIn(std::string_view bytes, const QString& shown, std::string_view part) {
    // Equal lengths mean one character for each byte, so the part's byte count serves as it is and
    // nothing is converted. Where "é" takes two bytes, "né" has 3 bytes and 2 characters, and the
    // part is converted to be counted.
    return shown.size() == static_cast<qsizetype>(bytes.size())
               ? static_cast<qsizetype>(part.size())
               : ToQString(part).size();
}

}  // namespace

InformationWindow::InformationWindow(QWidget* parent) : QAbstractScrollArea(parent) {
    // Bars that are always there keep the viewport's size independent of their ranges, which
    // UpdateScrollBars works out from that very size.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // At least 1, because FullRows, PositionAt and paintEvent divide by it.
    rowHeight_ = std::max(1, fontMetrics().height());
    UpdateScrollBars();
}

// Nothing is measured, scrolled or repainted until Flush, so many lines in a row cost a single
// update of the window.
void InformationWindow::AppendLine(std::string_view line) { lines_.Append(line); }

void InformationWindow::ClearLines() {
    lines_.Clear();
    shown_ = 0;
    widest_ = 0;
    // The old positions may name lines that are gone from the store.
    anchor_ = caret_ = Position{};
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void InformationWindow::Flush() {
    // With nothing new, the selection and the scrolling stay as the user left them.
    if (shown_ == lines_.Count()) {
        return;
    }
    // Raised before the width is taken, since LineText gives an empty text for a line not yet
    // shown.
    shown_ = lines_.Count();
    widest_ = std::max(widest_, WidthOf(lines_.LongestLine()));
    // The ranges must grow before the bar is moved, as a scroll bar holds its value within its
    // range. With 100 lines and room for 20, the maximum becomes 80 and the last line stands at
    // the bottom.
    UpdateScrollBars();
    anchor_ = caret_ = EndOf(shown_ - 1);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void InformationWindow::ShowFirstLine() {
    // Flush moves to the last line when there is something new, so it has to come before the way
    // back to the top.
    Flush();
    anchor_ = caret_ = Position{};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString InformationWindow::LineText(std::size_t index) const {
    return index < shown_ ? ToQString(lines_.Line(index)) : QString();
}

QStringList InformationWindow::Lines() const {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(shown_));
    for (std::size_t i = 0; i < shown_; ++i) {
        lines.append(LineText(i));
    }
    return lines;
}

QString InformationWindow::SelectedText() const {
    const Position begin = std::min(anchor_, caret_);
    const Position end = std::max(anchor_, caret_);
    QString text;
    for (std::size_t line = begin.line; line <= end.line && line < shown_; ++line) {
        const QString row = LineText(line);
        const qsizetype from = line == begin.line ? begin.column : 0;
        const qsizetype to = line == end.line ? end.column : row.size();
        text += row.mid(from, to - from);
        if (line != end.line) {
            text += u'\n';
        }
    }
    return text;
}

void InformationWindow::SelectAll() {
    if (shown_ == 0) {
        return;
    }
    anchor_ = Position{};
    caret_ = EndOf(shown_ - 1);
    viewport()->update();
}

void InformationWindow::Copy() const {
    // Without a selection the clipboard keeps what it holds.
    if (anchor_ != caret_) {
        QGuiApplication::clipboard()->setText(SelectedText());
    }
}

void InformationWindow::ShowProgress(int percent) {
    if (progress_ == nullptr) {
        progress_ = new ProgressStrip(this, tr("Analysing: %1%"));
        progress_->setObjectName(QStringLiteral("MemoProgress"));
        progress_->setAutoFillBackground(true);
        // Hidden at first, so that the test below sees a strip that still has to be shown and
        // placed.
        progress_->hide();
        connect(progress_, &ProgressStrip::cancelClicked, this,
                &InformationWindow::cancelRequested);
    }
    if (progress_->isHidden()) {
        progress_->show();
        PlaceBars();
    }
    progress_->SetPercent(percent);
}

void InformationWindow::HideProgress() {
    if (progress_ != nullptr && !progress_->isHidden()) {
        progress_->hide();
        PlaceBars();
    }
}

const ProgressStrip* InformationWindow::Progress() const {
    return progress_ != nullptr && !progress_->isHidden() ? progress_ : nullptr;
}

void InformationWindow::PlaceBars() {
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // window around it is not on the screen. A bar must therefore be shown or hidden before this
    // method is called.
    const bool finding = find_ != nullptr && !find_->isHidden();
    const bool progressing = progress_ != nullptr && !progress_->isHidden();
    // The last rows stay readable above the bars.
    setViewportMargins(0, 0, 0,
                       (finding ? kFindBarHeight : 0) + (progressing ? kProgressHeight : 0));
    // Read after the margins are set, which shrinks the viewport; the bars go into the strip freed
    // below it. QRect::bottom() is the last row of pixels inside, hence the 1: a viewport from 0
    // to 199 puts the find bar at 200 and the progress strip under it at 224.
    const QRect rows = viewport()->geometry();
    int top = rows.bottom() + 1;
    if (finding) {
        find_->setGeometry(rows.left(), top, rows.width(), kFindBarHeight);
        top += kFindBarHeight;
    }
    if (progressing) {
        progress_->setGeometry(rows.left(), top, rows.width(), kProgressHeight);
    }
}

void InformationWindow::OpenFind() {
    if (find_ == nullptr) {
        find_ = new FindBar(this);
        find_->setAutoFillBackground(true);
        find_->hide();
        connect(find_, &FindBar::nextRequested, this, &InformationWindow::FindNext);
        connect(find_, &FindBar::previousRequested, this, &InformationWindow::FindPrevious);
        connect(find_, &FindBar::closeRequested, this, &InformationWindow::CloseFind);
        connect(find_, &FindBar::textEdited, this, [this] {
            // The marks belong to the text searched last; they go until the next step searches for
            // the new text.
            search_.reset();
            viewport()->update();
        });
    }
    if (find_->isHidden()) {
        find_->show();
        PlaceBars();
    }
    find_->Start();
}

void InformationWindow::CloseFind() {
    if (find_ == nullptr || find_->isHidden()) {
        return;
    }
    find_->hide();
    search_.reset();
    PlaceBars();
    // The keys go back to the text, where the last match is still selected.
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void InformationWindow::FindNext() { FindStep(true); }

void InformationWindow::FindPrevious() { FindStep(false); }

// The text comes from the find bar, so OpenFind must have created it. The selection is both where
// a step starts and where its match is put; search_ stays set afterwards, so that paintEvent can
// mark the other matches.
void InformationWindow::FindStep(bool forward) {
    const std::string text = ToBytes(find_->Text());
    if (text.empty()) {
        search_.reset();
        find_->ShowOutcome(FindBar::Outcome::None);
        return;
    }
    search_.emplace(text);
    // From the end of the selection on, or back from its beginning: a step from a match goes
    // on to the one beside it.
    const std::optional<LineMatch> match =
        forward ? search_->Next(lines_, shown_, PlaceOf(std::max(anchor_, caret_)))
                : search_->Previous(lines_, shown_, PlaceOf(std::min(anchor_, caret_)));
    // The selection stays where it was; the repaint removes the marks of an earlier search.
    if (!match) {
        find_->ShowOutcome(FindBar::Outcome::NotFound);
        viewport()->update();
        return;
    }
    anchor_ = PositionOf(match->place);
    caret_ = PositionOf({match->place.line, match->place.offset + search_->Length()});
    const std::size_t first = FirstRow();
    if (caret_.line < first || caret_.line >= first + static_cast<std::size_t>(FullRows())) {
        // Far away the match comes to the middle, with the rows around it in sight.
        verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(
            caret_.line - std::min<std::size_t>(caret_.line, FullRows() / 2), INT_MAX)));
    }
    // The anchor comes last: when a match is wider than the window, its beginning is what stays in
    // sight.
    EnsureVisible(caret_);
    EnsureVisible(anchor_);
    find_->ShowOutcome(match->wrapped ? FindBar::Outcome::Wrapped : FindBar::Outcome::Found);
    viewport()->update();
}

LinePlace InformationWindow::PlaceOf(Position position) const {
    const std::string_view bytes = lines_.Line(position.line);
    const QString shown = ToQString(bytes);
    // The characters left of the column are turned back into bytes and counted: where "é" takes
    // two bytes, column 2 of "né" is offset 3.
    const std::size_t offset = shown.size() == static_cast<qsizetype>(bytes.size())
                                   ? static_cast<std::size_t>(position.column)
                                   : ToBytes(shown.left(position.column)).size();
    return {position.line, offset};
}

InformationWindow::Position InformationWindow::PositionOf(LinePlace place) const {
    const std::string_view bytes = lines_.Line(place.line);
    return {place.line, CharactersIn(bytes, ToQString(bytes), bytes.substr(0, place.offset))};
}

QList<QTextLayout::FormatRange> InformationWindow::MatchesIn(std::size_t row,
                                                             const QTextLayout& layout) const {
    QList<QTextLayout::FormatRange> matches;
    if (!search_) {
        return matches;
    }
    const std::string_view bytes = lines_.Line(row);
    const QString& shown = layout.text();
    const QTextLine line = layout.lineAt(0);
    // The row is drawn from kMargin on, moved left by the scrolling.
    const int left = horizontalScrollBar()->value() - kMargin;
    // The columns at the left and right edge of the viewport; matches outside them get no range,
    // which keeps the list short in a very long row.
    const int firstInSight = line.xToCursor(left);
    const int lastInSight = line.xToCursor(left + viewport()->width());
    const std::size_t length = search_->Length();
    qsizetype column = 0;
    std::size_t counted = 0;
    // Each search starts behind the match before, so matches do not overlap, and FindStep makes no
    // search from an empty text, so the loop moves on. Only the bytes since the last match are
    // converted: for matches at bytes 4 and 10, first bytes 0 to 3 are counted, then 4 to 9.
    for (std::size_t at = search_->FindIn(bytes); at != std::string_view::npos;
         at = search_->FindIn(bytes, at + length)) {
        column += CharactersIn(bytes, shown, bytes.substr(counted, at - counted));
        counted = at;
        if (column > lastInSight) {
            break;
        }
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(column);
        range.length = static_cast<int>(CharactersIn(bytes, shown, bytes.substr(at, length)));
        range.format.setBackground(kMatchColor);
        // A match left of the view is dropped only here, after its column has been counted for
        // those that follow.
        if (range.start + range.length >= firstInSight) {
            matches.append(range);
        }
    }
    return matches;
}

int InformationWindow::WidthOf(std::size_t line) const {
    const RowLayout layout(LineText(line), font());
    return static_cast<int>(std::ceil(layout.Line().naturalTextWidth()));
}

InformationWindow::Position InformationWindow::EndOf(std::size_t line) const {
    return {line, LineText(line).size()};
}

int InformationWindow::FullRows() const {
    // A row cut off at the bottom does not count: 100 pixels less the margin of 4 hold 6 rows of
    // 15. The result is at least 1, so that paging still moves in a very low window.
    return std::max(1, (viewport()->height() - kMargin) / rowHeight_);
}

std::size_t InformationWindow::FirstRow() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

InformationWindow::Position InformationWindow::PositionAt(QPoint point) const {
    if (shown_ == 0) {
        return {};
    }
    const int offset = point.y() - kMargin;
    // Rounded down also above the first row, which a drag out of the top reaches.
    const long long row = static_cast<long long>(FirstRow()) +
                          (offset >= 0 ? offset / rowHeight_ : -1 - (-offset - 1) / rowHeight_);
    // With rows 15 pixels high, an offset of -1 gives the row above the first one and -16 the row
    // above that; plain division would give 0 for -1. The clamp then keeps to the lines shown,
    // which is why an empty window returned earlier.
    const auto line =
        static_cast<std::size_t>(std::clamp<long long>(row, 0, static_cast<long long>(shown_) - 1));
    // Undoes the shift paintEvent draws with: the margin goes off and the scrolled part is added.
    return AtX(line, point.x() - kMargin + horizontalScrollBar()->value());
}

qreal InformationWindow::XOf(Position position) const {
    // Measured from the text's left edge, without margin or scrolling, so that AtX can take the
    // result for another row.
    const RowLayout layout(LineText(position.line), font());
    return layout.Line().cursorToX(static_cast<int>(position.column));
}

InformationWindow::Position InformationWindow::AtX(std::size_t line, qreal x) const {
    const RowLayout layout(LineText(line), font());
    return {line, layout.Line().xToCursor(x, QTextLine::CursorBetweenCharacters)};
}

void InformationWindow::UpdateScrollBars() {
    const int rows = FullRows();
    // The last value that still fills the window: 100 lines with room for 20 give 80, and fewer
    // lines than rows give 0. The signed type keeps the difference from wrapping round.
    const long long lastFirst = std::max<long long>(0, static_cast<long long>(shown_) - rows);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<long long>(lastFirst, INT_MAX)));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // The text has a margin on both sides: a widest row of 900 in a viewport of 500 gives a range
    // up to 408.
    horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * kMargin - width));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void InformationWindow::EnsureVisible(Position position) {
    const int rows = FullRows();
    const std::size_t first = FirstRow();
    if (position.line < first) {
        verticalScrollBar()->setValue(static_cast<int>(position.line));
    } else if (position.line >= first + static_cast<std::size_t>(rows)) {
        verticalScrollBar()->setValue(static_cast<int>(position.line - rows + 1));
    }
    const int x = static_cast<int>(std::ceil(XOf(position)));
    const int shownWidth = viewport()->width() - 2 * kMargin;
    const int left = horizontalScrollBar()->value();
    if (x < left) {
        horizontalScrollBar()->setValue(x);
    } else if (x > left + shownWidth) {
        // With 492 pixels for the text, an x of 700 scrolls to 208, which puts it at the right
        // edge.
        horizontalScrollBar()->setValue(x - shownWidth);
    }
}

void InformationWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = event->rect();
    const std::size_t first = FirstRow();
    const Position begin = std::min(anchor_, caret_);
    const Position end = std::max(anchor_, caret_);
    const qreal left = kMargin - horizontalScrollBar()->value();
    const int widestBefore = widest_;
    // Starts at the first row the area touches: with rows 15 high, an area from y = 64 on skips
    // the 4 rows above it.
    std::size_t row =
        first + static_cast<std::size_t>(std::max(0, area.top() - kMargin) / rowHeight_);
    for (; row < shown_; ++row) {
        const int top = kMargin + static_cast<int>(row - first) * rowHeight_;
        if (top > area.bottom()) {
            break;
        }
        const RowLayout layout(LineText(row), font());
        // The selection is appended after the matches, so that it is drawn over their color where
        // both cover a character.
        QList<QTextLayout::FormatRange> selection = MatchesIn(row, layout);
        if (begin != end && row >= begin.line && row <= end.line) {
            QTextLayout::FormatRange range;
            range.start = row == begin.line ? static_cast<int>(begin.column) : 0;
            const qsizetype stop = row == end.line ? end.column : layout.text().size();
            range.length = static_cast<int>(stop - range.start);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        const QPointF at(left, top);
        layout.draw(&painter, at, selection);
        // The caret depends on the focus, which is why both focus events repaint.
        if (hasFocus() && row == caret_.line) {
            layout.drawCursor(&painter, at, static_cast<int>(caret_.column));
        }
        // The store's longest line need not be the widest on the screen, so rows are measured as
        // they are drawn. The scroll bars follow once, after the loop.
        widest_ = std::max(widest_, static_cast<int>(std::ceil(layout.Line().naturalTextWidth())));
    }
    if (widest_ != widestBefore) {
        UpdateScrollBars();
    }
}

void InformationWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Asked before UpdateScrollBars changes the maximum; a window that stood at the end then stays
    // there.
    const bool atEnd = shown_ > 0 && verticalScrollBar()->value() == verticalScrollBar()->maximum();
    UpdateScrollBars();
    if (atEnd) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    PlaceBars();
}

void InformationWindow::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        rowHeight_ = std::max(1, fontMetrics().height());
        // Measured afresh and not compared with the old width, which would keep the range too wide
        // after a change to a smaller font.
        widest_ = shown_ > 0 ? WidthOf(lines_.LongestLine()) : 0;
        UpdateScrollBars();
        viewport()->update();
    }
}

void InformationWindow::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void InformationWindow::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

InformationWindow::Position InformationWindow::MovedBy(const QKeyEvent& event,
                                                       bool& handled) const {
    handled = true;
    const bool byWord = event.modifiers().testFlag(Qt::ControlModifier);
    // Needs at least one line shown, which keyPressEvent checks; otherwise the subtraction would
    // wrap round.
    const std::size_t last = shown_ - 1;
    const auto rowsAway = [&](long long rows) {
        const long long line = std::clamp<long long>(static_cast<long long>(caret_.line) + rows, 0,
                                                     static_cast<long long>(last));
        // Keeps the place across the row, not the column, since characters differ in width. The
        // clamp makes a page beyond either end stop at the first or last line.
        return AtX(static_cast<std::size_t>(line), XOf(caret_));
    };
    switch (event.key()) {
        case Qt::Key_Left: {
            // From the beginning of a row the caret goes to the end of the one above, as Right
            // goes from an end to the next beginning; at the very first and last place it stays.
            if (caret_.column == 0) {
                return caret_.line > 0 ? EndOf(caret_.line - 1) : caret_;
            }
            const RowLayout layout(LineText(caret_.line), font());
            return {caret_.line,
                    layout.previousCursorPosition(
                        static_cast<int>(caret_.column),
                        byWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters)};
        }
        case Qt::Key_Right: {
            if (caret_.column >= EndOf(caret_.line).column) {
                return caret_.line < last ? Position{caret_.line + 1, 0} : caret_;
            }
            const RowLayout layout(LineText(caret_.line), font());
            return {caret_.line, layout.nextCursorPosition(static_cast<int>(caret_.column),
                                                           byWord ? QTextLayout::SkipWords
                                                                  : QTextLayout::SkipCharacters)};
        }
        case Qt::Key_Up:
            return rowsAway(-1);
        case Qt::Key_Down:
            return rowsAway(1);
        case Qt::Key_PageUp:
            return rowsAway(-FullRows());
        case Qt::Key_PageDown:
            return rowsAway(FullRows());
        case Qt::Key_Home:
            return byWord ? Position{} : Position{caret_.line, 0};
        case Qt::Key_End:
            return EndOf(byWord ? last : caret_.line);
        default:
            // Tells keyPressEvent to pass the key on; the position returned then goes unused.
            handled = false;
            return caret_;
    }
}

void InformationWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        OpenFind();
        return;
    }
    bool handled = false;
    if (shown_ > 0) {
        const Position to = MovedBy(*event, handled);
        if (handled) {
            MoveCaret(to, event->modifiers().testFlag(Qt::ShiftModifier));
            return;
        }
    }
    // Return, Esc, F1 and the rest go on to the window.
    event->ignore();
}

void InformationWindow::MoveCaret(Position to, bool keepAnchor) {
    caret_ = to;
    // Leaving the anchor behind stretches the selection from it; moving it along leaves nothing
    // selected.
    if (!keepAnchor) {
        anchor_ = caret_;
    }
    EnsureCaretVisible();
    viewport()->update();
}

void InformationWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    selecting_ = true;
    MoveCaret(PositionAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
}

void InformationWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !event->buttons().testFlag(Qt::LeftButton)) {
        return;
    }
    // Kept for timerEvent, because a pointer resting outside the window sends no more moves.
    dragPoint_ = event->position().toPoint();
    MoveCaret(PositionAt(dragPoint_), true);
    if (dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height()) {
        if (!dragScroll_.isActive()) {
            dragScroll_.start(kDragScrollMilliseconds, this);
        }
    } else {
        dragScroll_.stop();
    }
}

void InformationWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The caret's move scrolls the window, so the same point means a further row at the next tick.
    // With rows 15 high, a pointer just above the top moves one row every 50 milliseconds, and one
    // further away moves more.
    MoveCaret(PositionAt(dragPoint_), true);
}

void InformationWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    // Otherwise the ticks would go on stretching the selection after the button is released.
    dragScroll_.stop();
    // Where the system has a selection of its own (X11), a middle click pastes it elsewhere.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (anchor_ != caret_ && clipboard->supportsSelection()) {
        clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

void InformationWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || shown_ == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    SelectWordAt(PositionAt(event->position().toPoint()));
}

void InformationWindow::SelectWordAt(Position position) {
    const QString text = LineText(position.line);
    // The position is a gap between characters, so the word may lie on either side of it. In
    // "foo_bar = 1", column 3 grows to 0 and 7 and selects "foo_bar"; column 8 touches no word and
    // takes the "=". Behind the last character of a row that ends in no word, nothing is selected.
    qsizetype begin = position.column;
    qsizetype end = position.column;
    while (begin > 0 && IsWordCharacter(text[begin - 1])) {
        --begin;
    }
    while (end < text.size() && IsWordCharacter(text[end])) {
        ++end;
    }
    if (begin == end && end < text.size()) {
        ++end;  // not in a word: the character itself
    }
    anchor_ = {position.line, begin};
    caret_ = {position.line, end};
    viewport()->update();
}

void InformationWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu lives only while it is open: its shortcuts show the keys beside the entries, and
    // keyPressEvent acts on them at other times.
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &InformationWindow::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(anchor_ != caret_);
    QAction* selectAll = menu.addAction(tr("Select All"), this, &InformationWindow::SelectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setEnabled(shown_ > 0);
    QAction* find = menu.addAction(tr("&Find..."), this, &InformationWindow::OpenFind);
    find->setShortcut(QKeySequence::Find);
    menu.exec(event->globalPos());
}

}  // namespace quorvel
