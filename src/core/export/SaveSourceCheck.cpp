/*
 * Decides whether a source record holds a usable reference frame header, whether its file changed
 * since it was read, and how to rebuild what was read. identityOf keeps only the identity and flag
 * fields, so ForgetWhatWasRead wipes all read state, and WithHeaderFromFile starts from that
 * stripped copy, probes the file for a first frame and records the lead-in before it.
 */
#include "SaveSourceCheck.h"

#include "core/document/FrameProbe.h"
#include "core/document/MpegHeader.h"
#include "core/document/PlayerTimeline.h"
#include "core/document/SourceReader.h"
#include "core/document/cPozycjaPlikow.h"

namespace kelbrin {

namespace {

// The record's identity and flags, without anything read from the file.
cPozycjaPlikow identityOf(const cPozycjaPlikow& file) {
    // Every field not copied below keeps its default value, so header bytes, probe results and the
    // read stamp are dropped.
    cPozycjaPlikow copy;
    copy.lngNrPozycji = file.lngNrPozycji;
    copy.strFileName = file.strFileName;
    copy.sngCzasTrwania = file.sngCzasTrwania;
    copy.blnVBR = file.blnVBR;
    copy.blnZmodyfikowana = file.blnZmodyfikowana;
    copy.blnNoSave = file.blnNoSave;
    copy.blnExtraArray = file.blnExtraArray;
    copy.blnListaCiec = file.blnListaCiec;
    return copy;
}

} // namespace

bool HasReferenceHeader(const cPozycjaPlikow& file) {
    // All three must hold: btyFrame2 nonzero, lngD1Ramki positive and a sample rate above 0 from
    // HeaderSampleRate.
    return file.btyFrame2 != 0 && file.lngD1Ramki > 0 && HeaderSampleRate(file) > 0;
}

bool ChangedSinceRead(const cPozycjaPlikow& file) {
    // A record with no known read stamp never counts as changed, whatever the file now holds.
    return file.stampRead.known() && SourceStamp::Of(file.strFileName) != file.stampRead;
}

void ForgetWhatWasRead(cPozycjaPlikow& file) {
    file = identityOf(file);
}

std::optional<cPozycjaPlikow> WithHeaderFromFile(const cPozycjaPlikow& file) {
    SourceReader reader(file.strFileName);
    if (!reader.isOpen())
        return std::nullopt;
    cPozycjaPlikow copy = identityOf(file);
    const ProbeResult probe = FrameProbe::Run(reader, copy);
    // The caller's record is never touched; an unopenable file, no frame, a failed read or an
    // unusable header all give nullopt.
    if (!probe.found || probe.readFailed || !HasReferenceHeader(copy))
        return std::nullopt;
    // A time range is cut where the player hears it, as after a scan.
    NoteLeadIn(reader, copy, probe.firstFramePosition);
    return copy;
}

} // namespace kelbrin
