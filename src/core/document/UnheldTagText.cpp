/*
 * Collects the characters the ANSI codec cannot hold from a field's texts and shows them in one
 * message named after the field's caption. m_told keeps each (field, text) pair already reported,
 * so a text is reported once per field.
 */
#include "UnheldTagText.h"

#include "core/app/MessageService.h"
#include "core/app/TextCatalog.h"
#include "core/app/TextNumbers.h"
#include "platform/text/AnsiCodec.h"

namespace kelbrin {

namespace {

// The caption "Title:" names the field as "Title".
QString fieldName(int caption) {
    QString name = GetText(caption).trimmed();
    // Every trailing colon goes, so "Title::" also names "Title".
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

} // namespace

bool UnheldTagText::Tell(int fieldCaption, const QStringList& texts) {
    const AnsiCodec codec;
    QStringList unheld;
    for (const QString& text : texts) {
        const QStringList characters = codec.unheldCharacters(text);
        // A text without unheld characters is never recorded, so it is checked again on the next
        // call.
        if (characters.isEmpty() || m_told.contains({fieldCaption, text}))
            continue;
        m_told.insert({fieldCaption, text});
        // A character found in several texts is listed once.
        for (const QString& c : characters)
            if (!unheld.contains(c))
                unheld << c;
    }
    if (unheld.isEmpty())
        return false;
    ShowText(texts::kUnheldTagText, mb::Exclamation, QStringLiteral("|1"), fieldName(fieldCaption),
             QStringLiteral("|2"), unheld.join(QStringLiteral(", ")));
    return true;
}

} // namespace kelbrin
