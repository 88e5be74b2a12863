// A script saved on a Polish desktop (its names in Windows-1250) run on a
// desktop whose locale gives another code page: a source path that names a
// file only in 1250 tells the script's code page, and every name of the
// script, output names included, is read in it.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>
#include <string>

#include "ScriptProgramFixture.h"

using namespace kelbrin;

namespace {

// The bytes a Polish desktop writes: Windows-1250 for the Polish letters.
QByteArray polishDesktopBytes(const QString& text) {
    static const QHash<QChar, char> letters = {
        {QChar(0x0105), '\xB9'}, {QChar(0x0107), '\xE6'}, {QChar(0x0119), '\xEA'},
        {QChar(0x0142), '\xB3'}, {QChar(0x0144), '\xF1'}, {QChar(0x00F3), '\xF3'},
        {QChar(0x015B), '\x9C'}, {QChar(0x017A), '\x9F'}, {QChar(0x017C), '\xBF'},
        {QChar(0x0141), '\xA3'}, {QChar(0x017B), '\xAF'}};
    QByteArray bytes;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else if (letters.contains(c))
            bytes += letters.value(c);
        else
            ADD_FAILURE() << "no Windows-1250 byte for U+" << std::hex << int(c.unicode());
    }
    return bytes;
}

class ScriptCodePageProgramTest : public test::ScriptProgramFixture {
protected:
    // Runs scripts/run.kbs holding `bytes` under a locale whose code page is
    // Windows-1252, until the program ends.
    void runUnderCLocale(const QByteArray& bytes) {
        test::WriteFile(home + "/scripts/run.kbs", bytes);
        QProcessEnvironment env = process.processEnvironment();
        env.insert("LANG", "C.UTF-8");
        env.insert("LC_ALL", "C.UTF-8");
        process.setProcessEnvironment(env);
        process.start(test::RuntimeDir() + "/kelbrin", {"scripts/run.kbs"});
        ASSERT_TRUE(process.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
            << boxes.toStdString();
    }
    // The names of the written files, in code point order whatever the
    // machine's locale, joined by "|".
    std::string written() const {
        QStringList names = QDir(dest).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }
};

TEST_F(ScriptCodePageProgramTest, APolishSourcePathGivesItsCodePageToTheOutputNames) {
    const QString folder = home + QString::fromUtf8("/Muzyka źródłowa");
    const QString source = folder + QString::fromUtf8("/część żółw.mp3");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(test::MediaFile("cbr_noinfo.mp3"), source));

    ASSERT_NO_FATAL_FAILURE(runUnderCLocale(
        "[Source Files]\r\n\r\n1:" + polishDesktopBytes(source) +
        "\r\n\r\n[Destination files]\r\n\r\n1:" +
        polishDesktopBytes(QString::fromUtf8("część 1 żółw.mp3")) + ":0:10:60\r\n"));

    EXPECT_FALSE(boxes.contains("[3025]")) << boxes.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << boxes.toStdString();
    EXPECT_EQ(written(), "część 1 żółw.mp3") << boxes.toStdString();
    EXPECT_NEAR(QFileInfo(dest + QString::fromUtf8("/część 1 żółw.mp3")).size(), 50 * 417.96 + 128,
                200);
}

TEST_F(ScriptCodePageProgramTest, ALaterSourceFoundBesideTheScriptSettlesTheNamesOfEarlierOnes) {
    // Saved on Windows: the second source names a drive, and the file lies
    // beside the script under its Polish name. The first source is ASCII and
    // tells nothing, yet its output name is Polish too.
    ASSERT_TRUE(QFile::copy(test::MediaFile("cbr_noinfo.mp3"),
                            home + QString::fromUtf8("/scripts/żółw.mp3")));

    ASSERT_NO_FATAL_FAILURE(runUnderCLocale(
        "[Source Files]\r\n\r\n1:" + test::MediaFile("cbr_noinfo.mp3").toUtf8() +
        "\r\n2:" + polishDesktopBytes(QString::fromUtf8("C:\\Muzyka\\żółw.mp3")) +
        "\r\n\r\n[Destination files]\r\n\r\n1:" +
        polishDesktopBytes(QString::fromUtf8("Łódź nocą.mp3")) +
        ":0:10:60\r\n2:" + polishDesktopBytes(QString::fromUtf8("część 2.mp3")) + ":0:10:60\r\n"));

    EXPECT_FALSE(boxes.contains("[3025]")) << boxes.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << boxes.toStdString();
    EXPECT_EQ(written(), "część 2.mp3|Łódź nocą.mp3") << boxes.toStdString();
}

} // namespace
