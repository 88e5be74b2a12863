// A batch script's outputs and the files written beside them (the CUE sheet
// and the playlist), run as a user runs a script: the program's status, its
// numbered messages and the files in the folder.
#include "ScriptProgramFixture.h"

using namespace kelbrin;

namespace {

// Fixture whose helpers rewrite the settings file and rerun one script, reusing home, dest, boxes
// and process from the base fixture.
class ScriptSideFileTest : public test::ScriptProgramFixture {
protected:
    void settings(const QByteArray& lines) {
        // The settings file is replaced whole on each call, so a later call drops earlier keys;
        // CreateCue=1 is gone in the playlist half of the first test.
        test::WriteFile(home + "/config/Pelorin/Kelbrin.conf", "[Kelbrin]\n" + lines);
    }
    // Runs the script to its end; false when the program did not end.
    bool runToEnd(const QString& destinationLines) {
        // Clearing the messages keeps a second run in one test from passing on the first run's
        // text.
        boxes.clear();
        // Every script uses the same single source as id 1, so only the destination lines vary
        // between tests.
        run("[Source Files]\n1:" + test::MediaFile("cbr_noinfo.mp3") + "\n[Destination Files]\n" +
            destinationLines);
        return waitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
    }
    static QStringList filesIn(const QString& folder) {
        // Hidden files are listed too, so a leftover dot-file fails the exact-list checks; sorting
        // by name makes comparisons with list literals order-exact.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST_F(ScriptSideFileTest, AnOutputNamedLikeASideFileOfTheRunIsRefusedAndNothingIsReplaced) {
    const QByteArray oldSheet = "FILE \"/old.mp3\" MP3\r\n";
    test::WriteFile(dest + "/cdr.cue", oldSheet);
    settings("DestPath=" + dest.toUtf8() + "\nCreateCue=1\n");
    // The second output takes the name of the sheet that CreateCue=1 asks for in dest.
    ASSERT_TRUE(runToEnd("1:first.mp3:0:10:60\n1:cdr.cue:0:60:100\n")) << boxes.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("[3371]") && boxes.contains(dest + "/cdr.cue")) << boxes.toStdString();
    EXPECT_EQ(test::contentsOf(dest + "/cdr.cue"), oldSheet);
    // first.mp3 is absent as well, so the refusal comes before any output is written.
    EXPECT_EQ(filesIn(dest), QStringList{"cdr.cue"});

    // The playlist's name, with the playlist asked for.
    settings("DestPath=" + dest.toUtf8() + "\nExtPlayer=1\n");
    // Here the playlist's name clashes; cdr.cue from the first half is still there, so it stays
    // the only file expected.
    ASSERT_TRUE(runToEnd("1:first.mp3:0:10:60\n1:kelbrin.m3u:0:60:100\n")) << boxes.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("[3371]") && boxes.contains("kelbrin.m3u")) << boxes.toStdString();
    EXPECT_EQ(filesIn(dest), QStringList{"cdr.cue"});
}

TEST_F(ScriptSideFileTest, SideFilesOfARelativeFolderNameTheOutputsByTheirFullPath) {
    QDir(home).mkpath("o3");
    settings("DestPath=o3\nCreateCue=1\nExtPlayer=1\n");
    ASSERT_TRUE(runToEnd("1:rel.mp3:0:10:60\n")) << boxes.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << boxes.toStdString();
    const QString output = QFileInfo(home + "/o3/rel.mp3").canonicalFilePath();
    // An empty canonical path means rel.mp3 was not written, and the assert stops before comparing
    // against it.
    ASSERT_FALSE(output.isEmpty()) << boxes.toStdString();

    const QList<QByteArray> playlist = test::contentsOf(home + "/o3/kelbrin.m3u").split('\n');
    ASSERT_FALSE(playlist.isEmpty());
    // The playlist's first line, trimmed of a CR or blanks, is taken as the entry.
    const QString entry = QFile::decodeName(playlist[0].trimmed());
    EXPECT_TRUE(QDir::isAbsolutePath(entry)) << entry.toStdString();
    EXPECT_EQ(QFileInfo(entry).canonicalFilePath(), output) << entry.toStdString();

    const QByteArray sheet = test::contentsOf(home + "/o3/cdr.cue");
    // For FILE "/x.mp3" MP3 at index 0, from is 6, the closing quote is at 12, and mid(6, 6) gives
    // /x.mp3.
    const qsizetype from = sheet.indexOf("FILE \"") + 6;
    const QString file = QFile::decodeName(sheet.mid(from, sheet.indexOf('"', from) - from));
    EXPECT_TRUE(QDir::isAbsolutePath(file)) << sheet.toStdString();
    EXPECT_EQ(QFileInfo(file).canonicalFilePath(), output) << sheet.toStdString();
}

TEST_F(ScriptSideFileTest, ADoubleQuoteInAnOutputPathKeepsTheSheetUnwrittenAndSaysSo) {
    // The folder name holds a non-ASCII letter and double quotes.
    const QString folder = home + QString::fromUtf8("/Mój \"kat\"");
    QDir().mkpath(folder);
    // The settings file keeps a value with quotes as a quoted, escaped text.
    settings("DestPath=\"" + folder.toUtf8().replace("\"", "\\\"") + "\"\nCreateCue=1\n");
    ASSERT_TRUE(runToEnd("1:song \"2\".mp3:0:10:60\n1:plain.mp3:0:60:100\n"))
        << boxes.toStdString();
    // The run fails with [3372] although both audio outputs are written; only the sheet is missing
    // from the folder.
    EXPECT_EQ(process.exitCode(), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("[3372]")) << boxes.toStdString();
    EXPECT_EQ(filesIn(folder), (QStringList{"plain.mp3", "song \"2\".mp3"}));
}

TEST_F(ScriptSideFileTest, AnOutputNameWithAFolderOrOnlyBlanksIsRefusedAndTheRestAreWritten) {
    QDir(dest).mkpath("sub");
    settings("DestPath=" + dest.toUtf8() + "\nCreateCue=1\n");
    // Five names carry a slash, a parent step, a leading slash, a backslash or only a blank;
    // fine.mp3 is the one plain name.
    ASSERT_TRUE(runToEnd("1:sub/x.mp3:0:10:60\n1:../escape.mp3:0:10:60\n1:/abs.mp3:0:10:60\n"
                         "1:back\\slash.mp3:0:10:60\n1: :0:10:60\n1:fine.mp3:0:10:60\n"))
        << boxes.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("[3005]")) << boxes.toStdString();
    // Each refused name is shown in quotes in the messages.
    for (const char* name : {"\"sub/x.mp3\"", "\"../escape.mp3\"", "\"/abs.mp3\"",
                             "\"back\\slash.mp3\"", "\" \""})
        EXPECT_TRUE(boxes.contains(name)) << name << "\n" << boxes.toStdString();
    // Only the plain name is written, and the sheet lists it alone.
    EXPECT_EQ(filesIn(dest), (QStringList{"cdr.cue", "fine.mp3"}));
    EXPECT_TRUE(filesIn(dest + "/sub").isEmpty());
    // A refused name leaves nothing in sub or in home.
    EXPECT_FALSE(QFileInfo::exists(home + "/escape.mp3"));
    // The sheet has exactly one FILE line, for fine.mp3.
    EXPECT_EQ(test::contentsOf(dest + "/cdr.cue").count("FILE \""), 1);
}
