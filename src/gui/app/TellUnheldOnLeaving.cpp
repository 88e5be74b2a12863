#include "TellUnheldOnLeaving.h"

#include "core/document/UnheldTagText.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace kelbrin {

namespace {

class UnheldOnLeaving final : public QObject {
public:
    UnheldOnLeaving(QLineEdit* box, int fieldCaption, std::shared_ptr<UnheldTagText> told)
        : QObject(box), m_caption(fieldCaption), m_told(std::move(told)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut)
            return false;
        // Another window or a pop-up menu taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        auto* box = static_cast<QLineEdit*>(watched);
        // Only what the user typed: a text the program put in was told of
        // where it came from, if at all.
        if (!box->isModified())
            return false;
        // The box waits until the focus has moved: opened inside the move,
        // it would take the focus from a box that has not got it yet.
        QTimer::singleShot(0, this, [this, text = box->text()] { m_told->Tell(m_caption, text); });
        return false;
    }

private:
    int m_caption;
    std::shared_ptr<UnheldTagText> m_told;
};

} // namespace

void TellUnheldOnLeaving(QLineEdit* box, int fieldCaption, std::shared_ptr<UnheldTagText> told) {
    box->installEventFilter(new UnheldOnLeaving(box, fieldCaption, std::move(told)));
}

} // namespace kelbrin
