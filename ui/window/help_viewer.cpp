/*
 * Shows one topic of the help document in a separate top-level window and finds that document
 * among several candidate paths. ShowTopic loads the file at the topic's anchor, or puts a message
 * naming the missing path in the same browser, and then brings the window to the front.
 */
#include "ui/window/help_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel {

HelpViewer::HelpViewer(QString helpFile)
    : QWidget(nullptr, Qt::Window), helpFile_(std::move(helpFile)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Quorvel Help"));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(560, 460);
}

void HelpViewer::ShowTopic(int helpContext) {
    shownContext_ = helpContext;
    // Checked on every call, so a help file that appears later is found without a new viewer.
    if (QFileInfo::exists(helpFile_)) {
        QUrl topic = QUrl::fromLocalFile(helpFile_);
        // Context 12 becomes the fragment "context-12", which must match an anchor in the
        // document.
        topic.setFragment(QStringLiteral("context-%1").arg(helpContext));
        browser_->setSource(topic);
    } else {
        browser_->setPlainText(tr("The help file %1 cannot be found.").arg(helpFile_));
    }
    show();
    raise();
    activateWindow();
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
    // With no candidates at all, value(0) gives an empty string instead of reading past the end.
    return paths.value(0);
}

}  // namespace quorvel
