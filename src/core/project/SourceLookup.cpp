/*
 * Turns a stored or listed source path into an existing file, and an id into an open file.
 * ExistingSourcePath tries the path as read, then the stored bytes as UTF-8 and in each code page
 * of CodePageReadings. It reports a code page only when ShowsCodePage says the bytes can reveal
 * one. ScriptSourcePath falls back to a file of the same name beside the script.
 */
#include "SourceLookup.h"

#include "core/document/cPozycjePlikow.h"
#include "platform/text/NameCodec.h"

#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <utility>

namespace kelbrin {

QString StoredFileName(const QString& path) {
    // Whichever separator comes last is cut at; with neither, cut is -1 and the whole path is
    // kept. C:\muzyka\okno.mp3 gives okno.mp3.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool ShowsCodePage(const QByteArray& storedBytes) {
    return std::any_of(storedBytes.begin(), storedBytes.end(),
                       [](char c) { return static_cast<uchar>(c) >= 0x80; }) &&
           !NameCodec::IsNonAsciiUtf8(storedBytes);
}

QList<std::pair<QString, int>> CodePageReadings(const QByteArray& storedBytes) {
    QList<std::pair<QString, int>> readings;
    // The order matters: ExistingSourcePath takes the first reading that names an existing file,
    // so 1250 wins over 1252 when both do.
    for (const int readIn : {1250, 1252, 1251, 1253})
        readings.append({AnsiCodec(readIn).toUnicode(storedBytes), readIn});
    return readings;
}

QString ScriptSourcePath(const QDir& folder, const QString& listed) {
    const QString path = QDir::cleanPath(folder.absoluteFilePath(listed));
    if (QFileInfo::exists(path))
        return path;
    const QString beside = folder.absoluteFilePath(StoredFileName(listed));
    return QFileInfo::exists(beside) ? QDir::cleanPath(beside) : path;
}

QString ExistingSourcePath(const QByteArray& storedBytes, const QString& asRead,
                           const QString& folder, int* codePage) {
    const bool showsCodePage = ShowsCodePage(storedBytes);
    const auto found = [&](const QString& path, int readIn) {
        if (codePage)
            *codePage = showsCodePage ? readIn : 0;
        return path;
    };
    if (QFileInfo::exists(asRead))
        return found(asRead, AnsiCodec::systemCodePage());
    QList<std::pair<QString, int>> readings;
    if (NameCodec::IsNonAsciiUtf8(storedBytes))
        readings.append({QString::fromUtf8(storedBytes), 0});
    readings += CodePageReadings(storedBytes);
    for (const auto& [reading, readIn] : readings) {
        // Without a folder, the whole reading is the path; with one, only the reading's file name
        // is looked for in it.
        const QString path = folder.isEmpty() ? reading : folder + StoredFileName(reading);
        if (QFileInfo::exists(path))
            return found(path, readIn);
    }
    return found(asRead, 0);
}

std::shared_ptr<cPozycjaPlikow> FirstOpenFileWithId(const cPozycjePlikow& files, std::int32_t id) {
    // Items are numbered from 1 to Count.
    for (std::int32_t i = 1; i <= files.Count(); ++i)
        if (files.Item(i)->lngNrPozycji == id)
            return files.Item(i);
    return nullptr;
}

} // namespace kelbrin
