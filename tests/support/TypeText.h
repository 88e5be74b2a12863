#pragma once
// Types any text into a widget, a key press and release for each character
// as a keyboard with those letters sends them; QTest::keyClicks knows ASCII
// only.

#include <QString>
#include <QTest>

namespace kelbrin::test {

inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace kelbrin::test
