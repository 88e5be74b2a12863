/*
 * Keeps the focus in a line edit while a check fails: a filter parented to the box sees each
 * focus-out within its window and, when the check says no, queues a call that puts the focus back.
 */
#include "HoldFocus.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kelbrin {

bool LeavesTheBox(const QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

namespace {

class FocusHolder final : public QObject {
public:
    FocusHolder(QLineEdit* box, std::function<bool()> acceptable)
        : QObject(box), m_acceptable(std::move(acceptable)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!LeavesTheBox(event) || m_acceptable())
            return false;
        QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
        // Queued so the focus move in progress ends first; the QPointer and the box as context
        // drop the call once the box is gone.
        QTimer::singleShot(0, box, [box] {
            if (box && box->isVisible() && box->isEnabled())
                box->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }

private:
    std::function<bool()> m_acceptable;
};

} // namespace

void HoldFocusUntil(QLineEdit* box, std::function<bool()> acceptable) {
    box->installEventFilter(new FocusHolder(box, std::move(acceptable)));
}

} // namespace kelbrin
