#include "TellUnheldOnLeaving.h"

#include "HoldFocus.h"
#include "core/document/UnheldTagText.h"

#include <QLineEdit>
#include <QTimer>

namespace kelbrin {

namespace {

class UnheldOnLeaving final : public QObject {
public:
    UnheldOnLeaving(QLineEdit* box, int fieldCaption, std::shared_ptr<UnheldTagText> told)
        : QObject(box), m_caption(fieldCaption), m_told(std::move(told)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!LeavesTheBox(event))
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
