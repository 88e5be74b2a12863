#pragma once
// An ID3v1 field, and a tag field of a project, holds one byte for each
// character, in the ANSI code page: a character that code page lacks is
// written as "?". The user is told of such characters as a field is left or a
// tag written, so that none is lost in silence; a text once told of in a field
// is not told of again there.

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kelbrin {

class UnheldTagText {
public:
    // Names the field by the text number of its caption and the characters
    // of `texts` the system's code page cannot hold, in one message, and
    // remembers the texts; those already told of in this field are passed
    // over. True when it told.
    bool Tell(int fieldCaption, const QStringList& texts);
    bool Tell(int fieldCaption, const QString& text) {
        return Tell(fieldCaption, QStringList{text});
    }

private:
    QSet<QPair<int, QString>> m_told;
};

} // namespace kelbrin
