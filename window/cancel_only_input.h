#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace quorvel {

// While it lives, and a long run lets the application handle its events, the user's input
// reaches only `cancel` (the progress strip or window) and Esc cancels anywhere: the rest of
// the input is dropped, so that nothing else starts while the run has not ended.
class CancelOnlyInput : public QObject {
    Q_OBJECT

public:
    CancelOnlyInput(const QWidget& cancel, std::function<void()> onCancel);
    ~CancelOnlyInput() override;
    CancelOnlyInput(const CancelOnlyInput&) = delete;
    CancelOnlyInput& operator=(const CancelOnlyInput&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget& cancel_;
    std::function<void()> onCancel_;
};

}  // namespace quorvel
