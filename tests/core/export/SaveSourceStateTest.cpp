// What the engine trusts of a source: a record as a project load leaves it
// (nothing read from the file yet), an index of a file that changed since,
// pieces that yield nothing, and the temporary files of runs that were killed.
#include "ExportTestSupport.h"
#include "support/ProgramState.h"
#include "../project/ProjectTestSupport.h"

#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjeMP3.h"
#include "core/export/SaveTarget.h"
#include "core/project/ProjectController.h"
#include "core/project/ProjectFileWriter.h"
#include "core/project/ScriptExport.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/AnsiCodec.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <map>
#include <unistd.h>

using namespace kelbrin;
using namespace kelbrin::test;

namespace {

// One export mode as three switches; the first test runs every one of the eight combinations of
// turbo, joined and preview.
struct Mode {
    bool turbo;
    bool joined;
    bool preview;
};

// Splits each millisecond bound into whole seconds and the rest in ms, e.g. 3100 ms gives
// lngPoczatek_S 3 and lngPoczatek_SS 100; blnJednostka is true here, and FrameTrack turns it off
// to give frame bounds instead.
std::shared_ptr<cPozycjaMP3> TimeTrack(const QString& source, const QString& name, int fromMs,
                                      int toMs) {
    auto t = std::make_shared<cPozycjaMP3>();
    t->strFileNameSource = source;
    t->strFileName = name;
    t->strLabel = name;
    t->blnJednostka = true;
    t->lngPoczatek_S = fromMs / 1000;
    t->lngPoczatek_SS = fromMs % 1000;
    t->lngKoniec_S = toMs / 1000;
    t->lngKoniec_SS = toMs % 1000;
    return t;
}

// Reuses TimeTrack with zero times for the names, then switches blnJednostka off so lngRamkaOd and
// lngRamkaDo are the bounds that count.
std::shared_ptr<cPozycjaMP3> FrameTrack(const QString& source, const QString& name, int from, int to) {
    auto t = TimeTrack(source, name, 0, 0);
    t->blnJednostka = false;
    t->lngRamkaOd = from;
    t->lngRamkaDo = to;
    return t;
}

// Keeps the test's tracks between addTracks and reload, so each reload saves the same tracks
// again.
class SourceState : public ExportTest {
protected:
    // The tracks with their numbers, as a project holds them.
    void addTracks(const QList<std::shared_ptr<cPozycjaMP3>>& list) {
        tracks = list;
        // Numbers run from 1 in list order, so the first track is 1 and the fourth is 4.
        for (int i = 0; i < tracks.size(); ++i)
            tracks[i]->lngNrPozycji = i + 1;
    }
    // Turns each track into a piece with ExportPieceFromTrack, keeping the list order, so the
    // pieces of a scan and of a reload line up.
    QList<ExportPiece> piecesOf(const QList<std::shared_ptr<cPozycjaMP3>>& list) const {
        QList<ExportPiece> pieces;
        for (const auto& t : list)
            pieces.append(ExportPieceFromTrack(*t));
        return pieces;
    }
    // Saves the open sources and the tracks as a project and opens it again:
    // the sources are then in the state a load leaves them in.
    QList<ExportPiece> reload() {
        cPozycjeMP3 collection;
        for (const auto& t : tracks)
            collection.Add(t);
        // The project holds the currently open source records next to the tracks, written with a
        // default header.
        const auto bytes =
            BuildProjectBytes(ProjectHeader{}, *Program().session.OpenFiles, collection, AnsiCodec());
        EXPECT_TRUE(bytes.has_value());
        const QString project = WriteFile(MakeTempDir("project") + "/p.kbe", *bytes);
        // The open records are dropped before the project is opened, so every record afterwards
        // comes from the project file alone.
        Program().session.OpenFiles = std::make_shared<cPozycjePlikow>();
        FakeProjectWindow window;
        ProjectController controller(window);
        EXPECT_TRUE(controller.OtworzPlik(project, false, false, true));
        QList<std::shared_ptr<cPozycjaMP3>> loaded;
        // The collections count from 1, so the loop runs from 1 up to Count inclusive.
        for (int i = 1; i <= window.tracks->Count(); ++i)
            loaded.append(window.tracks->Item(i));
        // A header count of 0 on every loaded record shows that nothing was read from the source
        // yet, the state the exports below must handle.
        for (int i = 1; i <= Program().session.OpenFiles->Count(); ++i)
            EXPECT_EQ(Program().session.OpenFiles->Item(i)->Daj_Naglowek_Ilosc(), 0);
        return piecesOf(loaded);
    }
    SaveOutcome runMode(const QList<ExportPiece>& pieces, const Mode& mode) {
        // joinedName is set in every mode but only matters when joined is on.
        SaveRequest r = request(pieces);
        r.turbo = mode.turbo;
        r.joined = mode.joined;
        r.joinedName = "joined";
        r.preview = mode.preview;
        return RunExport(r);
    }
    // Every output of the folder by name, emptied afterwards.
    std::map<QString, QByteArray> takeOutputs() {
        // A std::map keeps the names sorted, so two runs compare name by name; removing each file
        // leaves the folder empty for the next run.
        std::map<QString, QByteArray> outputs;
        for (const QString& name : destFiles()) {
            outputs[name] = ReadAll(dest + "/" + name);
            QFile::remove(dest + "/" + name);
        }
        return outputs;
    }

    QList<std::shared_ptr<cPozycjaMP3>> tracks;
};

} // namespace

TEST_F(SourceState, EveryModeWritesAfterAProjectLoadWhatItWritesAfterAScan) {
    const QString vbr = MediaFile("vbr_xing.mp3");
    const QString cbr = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(vbr));
    ASSERT_TRUE(open(cbr));
    // Two time tracks on the VBR file, then a frame track and a time track on the CBR file, so
    // both bound kinds and both sources are covered.
    addTracks({TimeTrack(vbr, "a.mp3", 0, 3100), TimeTrack(vbr, "b.mp3", 3100, 6500),
               FrameTrack(cbr, "c.mp3", 100, 200), TimeTrack(cbr, "d.mp3", 2000, 9000)});
    const QList<Mode> modes = {{false, false, false}, {true, false, false}, {false, true, false},
                               {true, true, false},   {false, false, true}, {true, false, true},
                               {false, true, true},   {true, true, true}};
    std::vector<std::map<QString, QByteArray>> scanned;
    // This first pass uses the sources as open() scanned them; its outputs are the reference for
    // each mode.
    for (const Mode& mode : modes) {
        ASSERT_EQ(runMode(piecesOf(tracks), mode).status, SaveStatus::Finished);
        scanned.push_back(takeOutputs());
    }
    for (int m = 0; m < modes.size(); ++m) {
        SCOPED_TRACE(::testing::Message() << "turbo " << modes[m].turbo << " joined "
                                          << modes[m].joined << " preview " << modes[m].preview);
        // Reloading for every mode puts the sources back into the state a project load leaves them
        // in, even if the previous run read them.
        const QList<ExportPiece> pieces = reload();
        // Cleared so shownNumbers reports only this run's messages.
        messages->shown.clear();
        const SaveOutcome outcome = runMode(pieces, modes[m]);
        EXPECT_EQ(outcome.status, SaveStatus::Finished);
        EXPECT_TRUE(outcome.unwritten.isEmpty());
        EXPECT_TRUE(shownNumbers().isEmpty());
        // A joined run writes one file, otherwise one file per track, four here.
        EXPECT_EQ(outcome.written.size(), modes[m].joined ? 1 : 4);
        const auto outputs = takeOutputs();
        ASSERT_EQ(outputs.size(), scanned[m].size());
        for (const auto& [name, bytes] : scanned[m]) {
            ASSERT_TRUE(outputs.count(name)) << name.toStdString();
            // The size floor keeps the byte comparison from passing on two empty or near-empty
            // files.
            EXPECT_GT(outputs.at(name).size(), 1000) << name.toStdString();
            EXPECT_TRUE(outputs.at(name) == bytes) << name.toStdString();
        }
    }
}

// Joining an MPEG-1 and an MPEG-2 source is refused with message 3007 in both turbo settings, and
// nothing reaches the folder.
TEST_F(SourceState, AJoinOfDifferentFormatsIsRefusedAfterAProjectLoadToo) {
    const QString mpeg1 = MediaFile("cbr_noinfo.mp3");
    const QString mpeg2 = MediaFile("mpeg2_l3.mp3");
    ASSERT_TRUE(open(mpeg1));
    ASSERT_TRUE(open(mpeg2));
    addTracks({TimeTrack(mpeg1, "a.mp3", 0, 2000), TimeTrack(mpeg2, "b.mp3", 0, 2000)});
    for (const bool turbo : {false, true}) {
        // Reloaded on each pass so both turbo settings meet the sources as a load leaves them.
        const QList<ExportPiece> pieces = reload();
        messages->shown.clear();
        const SaveOutcome outcome = runMode(pieces, {turbo, true, false});
        EXPECT_EQ(outcome.status, SaveStatus::Refused);
        EXPECT_EQ(outcome.messageNumber, 3007);
        EXPECT_EQ(shownNumbers(), QList<int>{3007});
        EXPECT_TRUE(destFiles().isEmpty());
    }
}

TEST_F(SourceState, APieceThatYieldsNothingIsReportedAndAnEmptyRangeIsNot) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    for (const bool turbo : {false, true}) {
        messages->shown.clear();
        // past.mp3 asks for frames far past the file's end, empty.mp3 a range of zero frames, and
        // ok.mp3 an ordinary range.
        SaveRequest r = request({frames(path, 50000, 50100, "past.mp3"), frames(path, 30, 30, "empty.mp3"),
                                 frames(path, 1, 10, "ok.mp3")});
        r.turbo = turbo;
        const SaveOutcome outcome = RunExport(r);
        EXPECT_EQ(outcome.status, SaveStatus::Finished);
        // Only past.mp3 raises 6000; the empty range is neither reported nor listed as unwritten.
        EXPECT_EQ(shownNumbers(), QList<int>{6000});
        EXPECT_EQ(outcome.unwritten, QStringList{"past.mp3"});
        EXPECT_EQ(outcome.written, QStringList{dest + "/ok.mp3"});
        QFile::remove(dest + "/ok.mp3");
    }
    // A record whose file holds no frame at all: Turbo cannot read a header.
    const QString junk = WriteFile(MakeTempDir("junk") + "/junk.mp3", QByteArray(50000, 'x'));
    // Added by hand rather than by open(), so the record was never scanned and its duration of 5
    // is just set.
    auto record = std::make_shared<cPozycjaPlikow>();
    record->strFileName = junk;
    record->sngCzasTrwania = 5;
    Program().session.OpenFiles->Add(record);
    messages->shown.clear();
    SaveRequest r = request({seconds(junk, 0, 2, "junk.mp3")});
    r.turbo = true;
    const SaveOutcome outcome = RunExport(r);
    // Turbo finds no frame header in the run of 'x' bytes and reports 6000 without writing
    // anything.
    EXPECT_EQ(shownNumbers(), QList<int>{6000});
    EXPECT_TRUE(outcome.written.isEmpty());
    EXPECT_TRUE(destFiles().isEmpty());
}

TEST_F(SourceState, ASourceChangedSinceItsScanIsReadAgainOrRefusedByTurbo) {
    const QString folder = MakeTempDir("changed");
    const QByteArray original = ReadAll(MediaFile("cbr_noinfo.mp3"));
    const QString path = WriteFile(folder + "/s.mp3", original);
    ASSERT_TRUE(open(path));
    // One piece bounded in seconds and one in frames, so both kinds have to be located again after
    // the change.
    const QList<ExportPiece> pieces = {seconds(path, 1, 3, "a.mp3"), frames(path, 40, 90, "b.mp3")};

    // Retagged elsewhere: a tag in front moves every frame.
    QByteArray tag("ID3\x03\x00\x00\x00\x00\x07\x76", 10);
    // The block put in front totals 1024 bytes, the 10 given plus 1014 zero bytes.
    tag += QByteArray(1014, '\0');
    QFile::remove(path);
    WriteFile(path, tag + original);
    SaveRequest turbo = request(pieces);
    turbo.turbo = true;
    // Turbo does not read the source again and refuses the changed file with 6001.
    SaveOutcome outcome = RunExport(turbo);
    EXPECT_EQ(outcome.status, SaveStatus::Refused);
    EXPECT_EQ(shownNumbers(), QList<int>{6001});
    EXPECT_TRUE(destFiles().isEmpty());

    // Read again, and said so: the outputs are not what the tracks were made from.
    messages->shown.clear();
    // Without turbo the source is read again and 7120 names the changed path.
    ASSERT_EQ(RunExport(request(pieces)).status, SaveStatus::Finished);
    EXPECT_EQ(shownNumbers(), QList<int>{7120});
    EXPECT_TRUE(messages->shown.value(0).text.contains(path));
    const auto afterChange = takeOutputs();
    // The same pieces cut from a fresh scan of the changed file.
    Program().session.OpenFiles = std::make_shared<cPozycjePlikow>();
    ASSERT_TRUE(open(path));
    ASSERT_EQ(RunExport(request(pieces)).status, SaveStatus::Finished);
    const auto fresh = takeOutputs();
    ASSERT_EQ(afterChange.size(), 2u);
    EXPECT_TRUE(afterChange == fresh);

    // Cut short elsewhere: the tracks that now reach past its end are named.
    const QList<ExportPiece> longer = {seconds(path, 1, 3, "early"), seconds(path, 2, 9, "whole"),
                                       frames(path, 100, 300, "framed"), seconds(path, 8, 9, "late")};
    // Halving the byte size leaves about half the duration.
    QFile(path).resize(ReadAll(path).size() / 2); // about 5 of its 10 s
    messages->shown.clear();
    ASSERT_EQ(RunExport(request(longer)).status, SaveStatus::Finished);
    // 7121 comes first and lists the tracks that reach past the new end; 6000 then reports "late",
    // which yields nothing.
    ASSERT_EQ(shownNumbers(), (QList<int>{7121, 6000}));
    const QString told = messages->shown[0].text;
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    // The names follow piece order; "early" ends at 3 s, inside the shortened file, so it is not
    // listed.
    EXPECT_TRUE(told.endsWith("whole, framed, late")) << told.toStdString();
    EXPECT_TRUE(messages->shown[1].text.startsWith("Nothing could be read from the source file " + path))
        << messages->shown[1].text.toStdString();
    // "early", "whole" and "framed" are still written; only "late" is missing.
    EXPECT_EQ(destFiles().size(), 3); // "late" starts after the new end
    takeOutputs();

    // An index that promises more than the file holds fails and leaves nothing.
    const auto file = Program().session.OpenFiles->Item(1);
    // Cut again to a third of the halved size.
    QFile(path).resize(ReadAll(path).size() / 3);
    // Restamping makes the record look current, so the change is not noticed and the old index is
    // used against the shorter file, giving failure 3363 with no output left behind.
    file->stampRead = SourceStamp::Of(path); // as if the index had been made now
    messages->shown.clear();
    outcome = RunExport(request({seconds(path, 0, 9, "c.mp3")}));
    EXPECT_EQ(outcome.status, SaveStatus::Failed);
    EXPECT_EQ(shownNumbers(), QList<int>{3363});
    EXPECT_TRUE(destFiles().isEmpty());
}

// Temporary files named ".<name>.kelbrin-<pid>-<n>.part" are removed when their process is gone or
// is this one; a living process's file and a name without that pattern stay.
TEST_F(SourceState, LeftoversOfKilledRunsAreRemovedAndOthersKept) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    // A process number the test expects no living process to have, so this file counts as left by
    // a killed run.
    const QString dead = WriteFile(dest + "/.x.mp3.kelbrin-999999999-0.part", "left");
    const QString mine = WriteFile(dest + QStringLiteral("/.y.mp3.kelbrin-%1-3.part").arg(::getpid()), "left");
    // The parent process is alive, so its file must survive the run.
    const QString living =
        WriteFile(dest + QStringLiteral("/.z.mp3.kelbrin-%1-0.part").arg(::getppid()), "busy");
    const QString foreign = WriteFile(dest + "/.notes.part", "someone else's");

    // a.mp3 is replaced, b.mp3 is new.
    WriteFile(dest + "/a.mp3", "old");
    // Yes answers the question about replacing the existing a.mp3.
    messages->answers << mb::Yes;
    CountingHost host;
    QList<QStringList> during; // the folder as each piece's writing begins
    // Called once per piece, it records the folder listing as that piece's writing begins.
    host.onProgress = [&](CountingHost&) { during.append(destFiles()); };
    SaveRequest r = request({seconds(path, 0, 9, "a.mp3"), seconds(path, 0, 4, "b.mp3")});
    ASSERT_EQ(SavePieces(r, host).status, SaveStatus::Finished);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(living));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    // The run's own temporary file carries the mark the next run looks for.
    ASSERT_EQ(during.size(), 2);
    // Exactly one temporary file for a.mp3 carries this process's number while it is being
    // written.
    EXPECT_TRUE(during[0].filter(QStringLiteral(".a.mp3.kelbrin-%1-").arg(::getpid())).size() == 1)
        << during[0].join(' ').toStdString();
    // A new output shows in the folder only once it is whole, and a run
    // killed while writing it leaves nothing behind.
    EXPECT_TRUE(during[1].filter(QStringLiteral("b.mp3")).isEmpty())
        << during[1].join(' ').toStdString();
    // Three entries and none naming b.mp3 show that the new file has no name in the folder while
    // it is written.
    EXPECT_EQ(during[1].size(), 3) << during[1].join(' ').toStdString();
    EXPECT_GT(QFileInfo(dest + "/b.mp3").size(), 128);
}

// The replace question is one sentence, a carriage return, then the question, in English and again
// after switching the catalog to Polish.
TEST_F(SourceState, TheReplaceQuestionIsOneSentenceThenTheQuestion) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    WriteFile(dest + "/a.mp3", "old");
    messages->answers << mb::No;
    RunExport(request({seconds(path, 0, 2, "a.mp3")}));
    ASSERT_EQ(messages->shown.size(), 1);
    // No is answered, so the old a.mp3 stays and only the question is checked.
    EXPECT_EQ(messages->shown[0].text, "The file " + dest + "/a.mp3 already exists.\rDo you want to replace it?");
    // The same export is repeated with the catalog switched to Polish.
    Catalog().setLanguage("POLSKI");
    messages->shown.clear();
    messages->answers << mb::No;
    RunExport(request({seconds(path, 0, 2, "a.mp3")}));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text,
              QString::fromUtf8("Plik ") + dest + QString::fromUtf8("/a.mp3 już istnieje.\rCzy chcesz go zastąpić?"));
}

// A script export writes its file and stores the option values it ran with, overwriting the values
// saved before it.
TEST_F(SourceState, AScriptsExportStoresTheOptionsItForced) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    // Each option is saved with the opposite of the value the export is expected to store
    // afterwards.
    SaveSetting("DestPath", dest);
    SaveSetting("ExactSave", "0");
    SaveSetting("Turbo", "1");
    SaveSetting("FileNameSame", "1");
    SaveSetting("FileNameSave", "1");
    SaveSetting("T_Set", "9");
    auto scriptTracks = std::make_shared<cPozycjeMP3>();
    auto t = TimeTrack(path, "one.mp3", 0, 2000);
    t->blnAwlaysTop = true;
    scriptTracks->Add(t);
    ScriptExportRequest r;
    r.tracks = scriptTracks;
    r.files = Program().session.OpenFiles;
    HeadlessSaveHost host;
    // Only the one track is written, into the saved destination folder.
    EXPECT_EQ(RunScriptExport(r, host).written, QStringList{dest + "/one.mp3"});
    EXPECT_EQ(GetSetting("ExactSave"), "1");
    EXPECT_EQ(GetSetting("Turbo"), "0");
    EXPECT_EQ(GetSetting("FileNameSame"), "0");
    EXPECT_EQ(GetSetting("FileNameSave"), "0");
    EXPECT_EQ(GetSetting("T_Set"), "2");
}

TEST_F(SourceState, AnOutputThatCannotBeCreatedIsNamedWithTheSystemsReason) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    // 304 characters, longer than a single name may be, so creating it fails with ENAMETOOLONG.
    const QString tooLong = QString(300, 'n') + ".mp3"; // more than a name may have
    // 244 characters, still under the 255-byte limit, so this one is written.
    const QString longest = QString(240, 'n') + ".mp3"; // near the 255 bytes a name may have
    // Yes answers the skip question, so the run goes on to the second piece.
    messages->answers << mb::Yes;
    const SaveOutcome outcome = RunExport(
        request({seconds(path, 0, 2, tooLong), seconds(path, 0, 2, longest)}));
    EXPECT_EQ(outcome.status, SaveStatus::Finished);
    ASSERT_EQ(shownNumbers(), QList<int>{3024});
    // The message carries the system's own text for ENAMETOOLONG in parentheses.
    EXPECT_EQ(messages->shown[0].text, "The file " + dest + "/" + tooLong + " cannot be created (" +
                                           QString::fromLocal8Bit(strerror(ENAMETOOLONG)) +
                                           "). Skip it and go on with the next track?");
    EXPECT_EQ(outcome.written, QStringList{dest + "/" + longest});
}
