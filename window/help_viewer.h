#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QTextBrowser;
class QUrl;

namespace quorvel {

// The program's help: one HTML document with a topic for each help context, anchored
// "context-<number>", shown in a window of its own beside the main window. Each topic opens
// with its heading at the top; Back, Forward and Contents move through the document and Esc
// closes it.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit HelpViewer(QString helpFile);

    void ShowTopic(int helpContext);
    // The context of the topic showing; 0 before the first.
    int ShownContext() const { return shownContext_; }
    const QString& HelpFile() const { return helpFile_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TopicShown(const QUrl& source);
    // Room below the last topic, so that every topic can scroll up to the top.
    void LeaveRoomBelow();

    QString helpFile_;
    QTextBrowser* browser_;
    int shownContext_ = 0;
};

// The first of `candidates` that exists, each taken relative to `programDirectory` unless it
// is absolute; the first candidate when none exists, so that the viewer can name it.
QString LocateHelpFile(const QString& programDirectory, const QStringList& candidates);

}  // namespace quorvel
