// A kept buffer leaves the runtime folder, which lives in memory, for the
// state folder on disk; a state folder that cannot take it loses nothing.

#include "core/recording/KeptBuffer.h"
#include "platform/settings/MemorySettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kelbrin;

namespace {

class KeptBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No block size in the store: the whole buffer is kept.
        previousStore = SetSettingsStore(std::make_unique<MemorySettingsStore>());
        state = test::MakeTempDir("state");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        struct stat memory {}, disk {};
        if (!runtime.isValid() || ::stat("/dev/shm", &memory) != 0 ||
            ::stat(QFile::encodeName(state).constData(), &disk) != 0 || memory.st_dev == disk.st_dev)
            GTEST_SKIP() << "no in-memory folder apart from the test's disk";
        folder = runtime.path() + "/";
    }
    void TearDown() override { SetSettingsStore(std::move(previousStore)); }

    // A buffer of a few MiB, more than one piece of a copy, no two alike.
    QByteArray writeBuffer(const QString& name) {
        QByteArray sound(3 * 1024 * 1024 + 5, '\0');
        for (int i = 0; i < sound.size(); ++i)
            sound[i] = char(i * 7 + i / 4093 + ++written);
        QFile file(folder + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sound) == sound.size());
        return sound;
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<SettingsStore> previousStore;
    QTemporaryDir runtime{"/dev/shm/kelbrin-runtime-XXXXXX"};
    QString state, folder;
    int written = 0;
};

TEST_F(KeptBufferTest, AKeptBufferIsCopiedToTheStateFolderForTheUserAloneAndASecondOneBesideIt) {
    const QByteArray first = writeBuffer("Bufor-1.tmp");
    const QString kept = KeepBufferFile(folder, "Bufor-1.tmp");
    const QString keptFolder = state + "/kelbrin/kept/";
    EXPECT_TRUE(QRegularExpression("^Bufor-1 kept \\d{8}-\\d{6}\\.tmp$").match(QFileInfo(kept).fileName()).hasMatch())
        << kept.toStdString();
    EXPECT_EQ(QFileInfo(kept).path() + "/", keptFolder);
    EXPECT_TRUE(contents(kept) == first);
    EXPECT_FALSE(QFile::exists(folder + "Bufor-1.tmp"));
    EXPECT_EQ(int(QFileInfo(kept).permissions() & 0x0777), 0x0600);
    EXPECT_EQ(int(QFileInfo(keptFolder).permissions() & 0x0777), 0x0700);
    EXPECT_EQ(int(QFileInfo(state + "/kelbrin").permissions() & 0x0777), 0x0700);

    // Kept again at once (the same second, as a rule): neither replaces the other.
    const QByteArray second = writeBuffer("Bufor-1.tmp");
    const QString again = KeepBufferFile(folder, "Bufor-1.tmp");
    EXPECT_NE(again, kept);
    EXPECT_TRUE(contents(kept) == first);
    EXPECT_TRUE(contents(again) == second);
}

TEST_F(KeptBufferTest, SoundTheStateFolderCannotTakeStaysInTheBufferFolderUnderItsKeptName) {
    // The state folder cannot be made: a file stands where it would be.
    const QByteArray first = writeBuffer("Bufor-1.tmp");
    test::WriteFile(state + "/kelbrin", "not a folder");
    const QString kept = KeepBufferFile(folder, "Bufor-1.tmp");
    EXPECT_EQ(QFileInfo(kept).path() + "/", folder);
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith("Bufor-1 kept ")) << kept.toStdString();
    EXPECT_TRUE(contents(kept) == first);

    // The state folder's disk is full halfway through the copy.
    ASSERT_TRUE(QFile::remove(state + "/kelbrin"));
    const QByteArray second = writeBuffer("Bufor-1.tmp");
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit full = before;
    full.rlim_cur = 1024 * 1024;
    setrlimit(RLIMIT_FSIZE, &full);
    const QString again = KeepBufferFile(folder, "Bufor-1.tmp");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(QFileInfo(again).path() + "/", folder);
    EXPECT_NE(again, kept);
    EXPECT_TRUE(contents(again) == second);
    EXPECT_TRUE(contents(kept) == first);
    EXPECT_TRUE(QDir(state + "/kelbrin/kept").entryList(QDir::Files).isEmpty()) << "a part left behind";
}

} // namespace
