/*
 * Shows a help document and keeps track of the topic in sight. ShowTopic turns a context number
 * into an anchor and sets it as the browser's source; links, Back and Forward change the source as
 * well, and the browser's sourceChanged signal brings these changes to TopicShown, which notes the
 * context, makes room below the text, scrolls and sets the title. That room equals the viewport's
 * height, so it is set again when the window is resized.
 */
#include "window/help_viewer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFrame>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "analysis/window_services.h"

namespace quorvel {
namespace {

// ShowTopic puts it in front of the number and TopicShown takes it off again, so both must use the
// same text: 12 becomes "context-12" and is read back as 12.
const QString kAnchorPrefix = QStringLiteral("context-");

// The text of the block that holds the anchor `name`.
QString HeadingOf(const QTextDocument& document, const QString& name) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(name)) {
                return block.text().trimmed();
            }
        }
    }
    // No such anchor: the caller falls back to the plain window title.
    return {};
}

QAction* AddAction(QToolBar& bar, const char* name, QStyle::StandardPixmap icon,
                   const QString& text) {
    QAction* action = bar.addAction(bar.style()->standardIcon(icon), text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

HelpViewer::HelpViewer(QString helpFile)
    : QWidget(nullptr, Qt::Window), helpFile_(std::move(helpFile)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Quorvel Help"));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("HelpTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = AddAction(*tools, "HelpBack", QStyle::SP_ArrowBack, tr("&Back"));
    QAction* forward = AddAction(*tools, "HelpForward", QStyle::SP_ArrowForward, tr("&Forward"));
    QAction* contents =
        AddAction(*tools, "HelpContents", QStyle::SP_FileDialogContentsView, tr("&Contents"));
    // There is no history yet; the browser's signals connected below enable them.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(contents, &QAction::triggered, this, [this] { ShowTopic(kHelpMainWindow); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::TopicShown);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(browser_);
    resize(560, 460);
}

void HelpViewer::ShowTopic(int helpContext) {
    // Set here as well as in TopicShown, which a missing help file never reaches.
    shownContext_ = helpContext;
    // Shown first: the room below the last topic depends on the size the window shows at.
    show();
    raise();
    activateWindow();
    if (QFileInfo::exists(helpFile_)) {
        QUrl topic = QUrl::fromLocalFile(helpFile_);
        topic.setFragment(kAnchorPrefix + QString::number(helpContext));
        // The topic is the source already but may have been scrolled away from, so going back to
        // its anchor is enough.
        if (browser_->source() == topic) {
            browser_->scrollToAnchor(topic.fragment());
        } else {
            browser_->setSource(topic);
        }
    } else {
        browser_->setPlainText(tr("The help file %1 cannot be found.").arg(helpFile_));
    }
}

void HelpViewer::TopicShown(const QUrl& source) {
    const QString anchor = source.fragment();
    if (anchor.startsWith(kAnchorPrefix)) {
        shownContext_ = anchor.mid(kAnchorPrefix.size()).toInt();
    }
    // The margin comes before the scrolling: without it a last topic shorter than the viewport
    // would stop short of the top.
    LeaveRoomBelow();
    browser_->scrollToAnchor(anchor);
    const QString heading = HeadingOf(*browser_->document(), anchor);
    setWindowTitle(heading.isEmpty() ? tr("Quorvel Help") : tr("%1 - Quorvel Help").arg(heading));
}

void HelpViewer::LeaveRoomBelow() {
    QTextFrame* root = browser_->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const int room = browser_->viewport()->height();
    // Setting the format lays the document out anew, so a margin that already fits is left alone.
    if (format.bottomMargin() != room) {
        format.setBottomMargin(room);
        root->setFrameFormat(format);
    }
}

void HelpViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LeaveRoomBelow();
}

QString LocateHelpFile(const QString& programDirectory, const QStringList& candidates) {
    const QDir directory(programDirectory);
    QStringList paths;
    for (const QString& candidate : candidates) {
        paths.append(QDir::cleanPath(directory.absoluteFilePath(candidate)));
    }
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    // With no candidates at all, value(0) gives an empty path where paths[0] would be out of
    // range.
    return paths.value(0);
}

}  // namespace quorvel
