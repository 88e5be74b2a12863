#include "OutputNames.h"

#include <algorithm>

namespace kelbrin {

namespace {
bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }
} // namespace

QString CleanOutputName(const QString& name) {
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == u':')
            continue;
        cleaned.append(c);
    }
    return cleaned;
}

bool IsUsableOutputName(const QString& cleanedName) {
    return !cleanedName.isEmpty() && cleanedName != QLatin1String(".") &&
           cleanedName != QLatin1String("..");
}

bool NamesNoPlainFile(const QString& name) {
    return name.trimmed().isEmpty() || std::any_of(name.cbegin(), name.cend(), isSeparator);
}

// A label is the user's caption for a track ("AC/DC live"): its separators
// are text, not folders, so they are left out of the file name made of it.
QString LabelFileName(const QString& label, const QString& outputName) {
    QString name = CleanOutputName(label);
    name.removeIf(isSeparator);
    name = name.trimmed();
    qsizetype lead = 0;
    while (lead < name.size() && (name[lead] == u'.' || name[lead].isSpace()))
        ++lead;
    name = name.mid(lead);
    return IsUsableOutputName(name) ? name + QStringLiteral(".mp3") : outputName;
}

} // namespace kelbrin
