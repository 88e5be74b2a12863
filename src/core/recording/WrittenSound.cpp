/*
 * Converts a WrittenSound mark to and from its stored text "start fileBytes end frameBytes", and
 * counts the captured bytes an MP3 file holds from the mark plus the frames written after it.
 */
#include "WrittenSound.h"

#include "core/document/WholeFrames.h"

#include <QFile>
#include <QStringList>

namespace kelbrin {

QString WrittenSound::text() const {
    return QStringLiteral("%1 %2 %3 %4").arg(start).arg(fileBytes).arg(end).arg(frameBytes);
}

std::optional<WrittenSound> WrittenSound::parse(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() != 4)
        return std::nullopt;
    qint64 values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    const WrittenSound mark{values[0], values[1], values[2], values[3]};
    // A frameBytes of 0 or less would zero every byte count; `end` may lie below `start`.
    if (mark.start < 0 || mark.fileBytes < 0 || mark.frameBytes <= 0)
        return std::nullopt;
    return mark;
}

qint64 CapturedBytesInFile(const WrittenSound& mark, const QString& file) {
    QFile mp3(file);
    if (!mp3.open(QIODevice::ReadOnly) || mp3.size() < mark.fileBytes || !mp3.seek(mark.fileBytes))
        return -1;
    // Only whole frames are written; one cut short holds nothing to count.
    qint64 samples = 0;
    WholeFramesLength(mp3.readAll(), -1, nullptr, &samples);
    const qint64 end = mark.end + samples;
    // E.g. start 1152, end 0, 2304 samples after the mark, frameBytes 4: max(1152, 2304) × 4 =
    // 9216 bytes.
    return std::max(mark.start, end) * mark.frameBytes;
}

} // namespace kelbrin
