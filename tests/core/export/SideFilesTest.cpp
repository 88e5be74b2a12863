// The files beside the outputs: the ID3v1 block, "cdr.cue" for one file per
// track and for a joined file, and the playlist handed to the desktop.
#include "ExportTestSupport.h"
#include "core/export/CueReader.h"
#include "core/export/CueSheetWriter.h"
#include "core/export/ExportSideFiles.h"
#include "core/export/Id3v1Block.h"
#include "platform/text/AnsiCodec.h"

#include <QRegularExpression>

using namespace kelbrin;
using namespace kelbrin::test;

// The 128-byte block is "TAG", 30 bytes title, artist and album, 4 bytes year, 30 bytes comment,
// then a single genre byte at 127.
TEST(Id3v1Block, FieldsAreCutPaddedAndTheGenreKeptInItsByte) {
    Id3v1Fields f;
    f.title = QString(35, 'T');
    f.artist = "Artist";
    f.year = "99";
    f.comment = QString(30, 'c');
    f.genre = 300;
    // The 35-character title is cut to 30 and shorter fields padded with spaces; the unset album
    // becomes 30 spaces and "99" becomes "99  ".
    const QByteArray block = Id3v1Block(f, AnsiCodec(1252));
    ASSERT_EQ(block.size(), 128);
    EXPECT_EQ(block.left(3), QByteArray("TAG"));
    EXPECT_EQ(block.mid(3, 30), QByteArray(30, 'T'));
    EXPECT_EQ(block.mid(33, 30), QByteArray("Artist") + QByteArray(24, ' '));
    EXPECT_EQ(block.mid(63, 30), QByteArray(30, ' '));
    EXPECT_EQ(block.mid(93, 4), QByteArray("99  "));
    EXPECT_EQ(block.mid(97, 30), QByteArray(30, 'c'));
    // A genre of 300 does not fit in a byte and is stored as 255.
    EXPECT_EQ(std::uint8_t(block[127]), 255);
    f.genre = 17;
    f.title = QString::fromUtf8("Zażółć");
    // With code page 1250 each Polish letter of the title becomes one byte.
    const QByteArray polish = Id3v1Block(f, AnsiCodec(1250));
    EXPECT_EQ(std::uint8_t(polish[127]), 17);
    EXPECT_EQ(polish.mid(3, 6), QByteArray("Za\xBF\xF3\xB3\xE6"));
}

// Without joining, each piece gets its own FILE line and starts at 00:00:00; an empty performer or
// title leaves its line out.
TEST(CueSheetWriter, OneFileLineForAJoinedFileAndStartsInCdFrames) {
    CueSheetWriter perTrack(false);
    perTrack.AddPiece("/m/a.mp3", "", "");
    perTrack.AddPiece("/m/b.mp3", "Band", "Song");
    EXPECT_EQ(perTrack.Text(), "FILE \"/m/a.mp3\" MP3\r\n"
                               "     TRACK 01 AUDIO\r\n"
                               "              INDEX 01 00:00:00\r\n"
                               "FILE \"/m/b.mp3\" MP3\r\n"
                               "     TRACK 02 AUDIO\r\n"
                               "              PERFORMER \"Band\"\r\n"
                               "              INDEX 01 00:00:00\r\n"
                               "              TITLE \"Song\"\r\n");
    CueSheetWriter joined(true);
    joined.AddPiece("/m/j.mp3", "", "One", 0, 44100);
    // The second start is 44100 × 61 + 22050 samples = 61.5 s; at 75 CD frames a second 0.5 s is
    // 37.5, kept as 37, hence 01:01:37.
    joined.AddPiece("/m/j.mp3", "", "Two", 44100 * 61 + 44100 / 2, 44100);
    EXPECT_EQ(joined.Text().count("FILE"), 1);
    EXPECT_TRUE(joined.Text().contains("TRACK 02 AUDIO\r\n              INDEX 01 01:01:37\r\n"));
}

// Quotes in a performer or title become apostrophes, while a path holding a quote cannot be
// changed and is listed by UnquotablePaths instead.
TEST(CueSheetWriter, AQuoteInATitleOrPerformerLeavesEveryFieldBalanced) {
    CueSheetWriter sheet(false);
    sheet.AddPiece("/m/a.mp3", "The \"Band\"", "Say \"Hi\"");
    EXPECT_TRUE(sheet.Text().contains("PERFORMER \"The 'Band'\"\r\n"));
    EXPECT_TRUE(sheet.Text().contains("TITLE \"Say 'Hi'\"\r\n"));
    EXPECT_TRUE(sheet.UnquotablePaths().isEmpty());
    sheet.AddPiece("/m/say \"hi\".mp3", "", "");
    EXPECT_EQ(sheet.UnquotablePaths(), QStringList{"/m/say \"hi\".mp3"});
}

TEST_F(ExportTest, JoinedRunWritesOneSheetOneTagAndThePlaylistInTheFolder) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    const auto file = open(path);
    SaveRequest r = request({seconds(path, 0, 2, "a"), seconds(path, 2, 5, "b")});
    r.pieces[1].tag.artist = "Band";
    r.joined = true;
    r.joinedName = "all";
    r.writeCue = true;
    r.writePlaylist = true;
    const SaveOutcome outcome = RunExport(r);
    ASSERT_EQ(outcome.status, SaveStatus::Finished);
    const QString joined = dest + "/all.mp3";
    const QByteArray bytes = ReadAll(joined);
    // The one block at the end carries the last piece's title "b".
    EXPECT_EQ(bytes.mid(bytes.size() - 128, 4), QByteArray("TAGb")); // the last track's fields
    // Exactly one "TAG" lies in the final 128 bytes, so only the single closing block was added
    // there.
    EXPECT_EQ(bytes.count("TAG"), 1 + QByteArray(bytes.left(bytes.size() - 128)).count("TAG"));
    // The second piece starts at frame 77, in which the sound at 2 s lies
    // (2 s x 44100 / 1152 = 76.6 frames before it): 76 frames = 1.985 s.
    const QString cue = ReadAll(dest + "/cdr.cue");
    // One FILE line for the joined file; 1.985 s gives 1 s and 0.985 × 75 = 73.9, kept as 73,
    // hence 00:01:73.
    EXPECT_EQ(cue, "FILE \"" + joined + "\" MP3\r\n"
                   "     TRACK 01 AUDIO\r\n"
                   "              INDEX 01 00:00:00\r\n"
                   "              TITLE \"a\"\r\n"
                   "     TRACK 02 AUDIO\r\n"
                   "              PERFORMER \"Band\"\r\n"
                   "              INDEX 01 00:01:73\r\n"
                   "              TITLE \"b\"\r\n");
    EXPECT_EQ(outcome.playlist, dest + "/" + PlaylistFileName());
    // The playlist lists each output on its own line ending in CRLF, here only the joined file,
    // and is handed to the desktop to open.
    EXPECT_EQ(ReadAll(outcome.playlist), (joined + "\r\n").toUtf8());
    EXPECT_EQ(desktop->opened, QStringList{outcome.playlist});
}

TEST_F(ExportTest, AJoinedSheetCountsNoSoundInTheHeadsInfoFrame) {
    // Frames 1-50 of a file whose first frame is its Info frame: 49 frames of
    // 1152 samples at 44.1 kHz lie before the second track, 1.280 s.
    const QString path = MediaFile("cbr_info.mp3");
    ASSERT_TRUE(open(path));
    // The sheet must start the second track at 49 × 1152 / 44100 = 1.280 s; 0.28 × 75 = 21 CD
    // frames, hence 00:01:21.
    SaveRequest r = request({frames(path, 1, 51, "a"), frames(path, 51, 101, "b")});
    r.joined = true;
    r.joinedName = "all";
    r.writeCue = true;
    ASSERT_EQ(RunExport(r).status, SaveStatus::Finished);
    EXPECT_TRUE(ReadAll(dest + "/cdr.cue").contains("INDEX 01 00:01:21\r\n              TITLE \"b\""))
        << ReadAll(dest + "/cdr.cue").toStdString();
}

// Fault mended: a title or artist pasted into the track's fields with a line
// break went into cdr.cue as it was, so its line ended early and the rest
// stood on a line of its own: the artist read back cut, and other readers
// refused the sheet.
TEST_F(ExportTest, TheSheetKeepsEachTitleAndArtistOnItsOwnLine) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    SaveRequest r = request({seconds(path, 0, 2, "a"), seconds(path, 2, 4, "b")});
    // A CRLF pair, a lone LF and a lone CR are tried in turn.
    r.pieces[0].tag.title = "Song\r\n";
    r.pieces[0].tag.artist = "Band\nand Guest";
    r.pieces[1].tag.title = "Second\rPart";
    r.writeCue = true;
    ASSERT_EQ(RunExport(r).status, SaveStatus::Finished);
    const QString cue = QString::fromUtf8(ReadAll(dest + "/cdr.cue"));
    // Every non-empty line of the sheet has to begin with one of the keywords the writer emits.
    static const QRegularExpression known(QStringLiteral("^\\s*(FILE|TRACK|PERFORMER|INDEX|TITLE) "));
    for (const QString& line : cue.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_TRUE(known.match(line).hasMatch()) << line.toStdString();
    const auto back = ReadCueSheet(dest + "/cdr.cue");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries.size(), 2);
    // A trailing break is dropped and an inner one becomes a space when read back.
    EXPECT_EQ(back->entries[0].title, "Song");
    EXPECT_EQ(back->entries[0].performer, "Band and Guest");
    EXPECT_EQ(back->entries[1].title, "Second Part");
}

// A zero-frame range gives no output, so neither the sheet nor the playlist is written and nothing
// is opened.
TEST_F(ExportTest, NoPlaylistWithoutAnOutput) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    SaveRequest r = request({frames(path, 5, 5, "empty.mp3")});
    r.writePlaylist = true;
    r.writeCue = true;
    EXPECT_EQ(RunExport(r).status, SaveStatus::Finished);
    EXPECT_TRUE(destFiles().isEmpty());
    EXPECT_TRUE(desktop->opened.isEmpty());
}

TEST_F(ExportTest, SideFilesNameEveryOutputAsTheFileSystemNamesIt) {
    const QString name = QString::fromUtf8("Żółw – koncert ☃");
    const QString cafe = QString::fromUtf8("Café");
    for (const int codePage : {1252, 1250}) {
        SCOPED_TRACE(codePage);
        // Each pass makes a different code page the system's; the one with ☃ cannot hold every
        // character of the names.
        AnsiCodec::OverrideSystemCodePage(codePage);
        const QString folder = MakeTempDir("names");
        const QString snowman = folder + "/" + name + ".mp3";
        const QString plain = folder + "/" + cafe + ".mp3";
        // The files exist, so every FILE line has to match a real name on disk.
        WriteFile(snowman, "x");
        WriteFile(plain, "x");

        CueSheetWriter sheet(false);
        sheet.AddPiece(snowman, "Band", name);
        sheet.AddPiece(plain, "Band", cafe);
        const QString cuePath = WriteCueSheet(folder, sheet);
        const QByteArray cue = ReadAll(cuePath);
        // Also a name the code page could hold is the file system's bytes,
        // or the line would point at a file that does not exist.
        EXPECT_TRUE(cue.contains("FILE \"" + QFile::encodeName(snowman) + "\" MP3\r\n"));
        EXPECT_TRUE(cue.contains("FILE \"" + QFile::encodeName(plain) + "\" MP3\r\n"));
        // Titles are stored as UTF-8 while FILE lines use the file system's bytes; no '?' means no
        // character was replaced.
        EXPECT_TRUE(cue.contains("TITLE \"" + name.toUtf8() + "\"\r\n"));
        EXPECT_TRUE(cue.contains("TITLE \"" + cafe.toUtf8() + "\"\r\n"));
        EXPECT_FALSE(cue.contains('?'));
        const auto back = ReadCueSheet(cuePath);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->entries.size(), 2);
        EXPECT_EQ(back->entries[0].title, name);
        EXPECT_EQ(back->entries[1].title, cafe);

        // The playlist lines are the file system's bytes of each path, each ended by CRLF.
        const QString playlist = WritePlaylist(folder, {snowman, plain});
        EXPECT_EQ(ReadAll(playlist),
                  QFile::encodeName(snowman) + "\r\n" + QFile::encodeName(plain) + "\r\n");
    }
    AnsiCodec::OverrideSystemCodePage(0);
}

TEST_F(ExportTest, ASideFileThatCannotBeWrittenSaysWhyAndTheRunIsNotWhole) {
    const QString path = MediaFile("cbr_noinfo.mp3");
    ASSERT_TRUE(open(path));
    // A folder took the sheet's name.
    ASSERT_TRUE(QDir().mkpath(dest + "/cdr.cue"));
    SaveRequest r = request({seconds(path, 0, 2, "a.mp3")});
    r.writeCue = true;
    const SaveOutcome outcome = RunExport(r);
    EXPECT_EQ(outcome.status, SaveStatus::Finished);
    EXPECT_EQ(outcome.written, QStringList{dest + "/a.mp3"});
    // The failed side file shows in sideFileFailed, so whole() is false although the status is
    // Finished.
    EXPECT_TRUE(outcome.sideFileFailed);
    EXPECT_FALSE(outcome.whole());
    EXPECT_EQ(shownNumbers(), QList<int>{7406});
    const QString text = messages->shown.last().text;
    // Message 7406 names the sheet's path and gives a reason inside the parentheses that is not
    // empty.
    EXPECT_TRUE(text.contains(dest + "/cdr.cue") && text.contains("(") && !text.contains("()"))
        << text.toStdString();
    EXPECT_TRUE(QFileInfo(dest + "/cdr.cue").isDir());
}
