#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace quorvel {

// The program's help: one HTML document with a topic for each help context, anchored
// "context-<number>", shown in a window of its own beside the main window.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit HelpViewer(QString helpFile);

    void ShowTopic(int helpContext);
    // The context of the topic shown last; 0 before the first.
    int ShownContext() const { return shownContext_; }
    const QString& HelpFile() const { return helpFile_; }

private:
    QString helpFile_;
    QTextBrowser* browser_;
    int shownContext_ = 0;
};

// The first of `candidates` that exists, each taken relative to `programDirectory` unless it
// is absolute; the first candidate when none exists, so that the viewer can name it.
QString LocateHelpFile(const QString& programDirectory, const QStringList& candidates);

}  // namespace quorvel
