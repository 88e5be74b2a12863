/*
 * Turns a preview position into label text. In the seconds unit it gives whole minutes and
 * seconds, truncated rather than rounded. In the frames unit it gives the frame that the open
 * source's index finds for that time.
 */
#include "PreviewPlayer.h"

#include "core/app/Numbers.h"
#include "core/document/PlayerTimeline.h"
#include "core/document/cPozycjaPlikow.h"
#include "core/export/SplitSource.h"

#include <cmath>

namespace kelbrin {

std::optional<QString> PreviewTimeText(const EditorSession& session, double trackSeconds,
                                       bool framesUnit, const QString& source) {
    if (!framesUnit) {
        const auto s = static_cast<std::int64_t>(std::trunc(trackSeconds));
        return QStringLiteral("%1 : %2").arg(s / 60).arg(s % 60);
    }
    const auto file = FindOpenFile(session, source);
    // No text comes back when the source is not open or its Daj_Naglowek_Ilosc is below 1.
    if (!file || file->Daj_Naglowek_Ilosc() < 1)
        return std::nullopt;
    // The frame the export would cut at for this time.
    return QString::number(FrameAtTime(*file, trackSeconds));
}

} // namespace kelbrin
