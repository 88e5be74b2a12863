/*
 * Tests of the output list: it is read from the stored "SoundCardS" text, or, when none is stored,
 * built once from the media platform's devices between a default entry and "null". The tests also
 * check how a playback graph picks its output. SetUp gives each test fresh program state, a fake
 * media platform on a virtual clock and a scripted message service, and TearDown puts the earlier
 * ones back. Tests can then count device listings, built graphs and shown message numbers.
 */
#include "core/app/PlaybackGraphs.h"
#include "core/app/SoundCards.h"
#include "core/app/TextCatalog.h"
#include "platform/media/FakeMediaPlatform.h"
#include "platform/media/VirtualClock.h"
#include "support/ProgramState.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace kelbrin;

namespace {

class SoundCardList : public ::testing::Test {
protected:
    // The raw pointers keep the fakes reachable after their ownership has moved into the setters.
    // The objects the setters hand back are kept so TearDown can reinstall them.
    void SetUp() override {
        store = test::FreshProgramState();
        auto owned = std::make_unique<FakeMediaPlatform>(clock);
        media = owned.get();
        previousMedia = SetMediaPlatform(std::move(owned));
        auto scripted = std::make_unique<test::ScriptedMessages>();
        messages = scripted.get();
        previousMessages = SetMessageService(std::move(scripted));
    }
    // Reinstalls what SetUp replaced, so each later test starts with the services that were there
    // before this one.
    void TearDown() override {
        SetMediaPlatform(std::move(previousMedia));
        SetMessageService(std::move(previousMessages));
    }
    // The text numbers of the messages shown, in the order shown, such as {3162, 3162, 3162} for
    // three failed graphs.
    QList<int> shownTexts() const {
        QList<int> numbers;
        for (const auto& m : messages->shown)
            numbers.append(m.textNumber);
        return numbers;
    }

    VirtualClock clock;
    MemorySettingsStore* store = nullptr;
    FakeMediaPlatform* media = nullptr;
    test::ScriptedMessages* messages = nullptr;
    std::unique_ptr<MediaPlatform> previousMedia;
    std::unique_ptr<MessageService> previousMessages;
};

TEST_F(SoundCardList, AStoredListIsReadBackWithoutRepeatsAndNothingIsAsked) {
    // "A" is stored twice but read once. The stored texts stay as they were, and the zero count
    // shows the devices were never asked.
    store->values["SoundCardS"] = "`A`B`A`";
    store->values["DefSoundCard"] = "B";
    EnumerateSoundCards(Program().outputs);
    EXPECT_EQ(Program().outputs.SoundCards, (QStringList{"A", "B"}));
    EXPECT_EQ(store->values["DefSoundCard"], "B");
    EXPECT_EQ(store->values["SoundCardS"], "`A`B`A`");
    EXPECT_EQ(media->deviceListings, 0);
}

TEST_F(SoundCardList, StoredListRules) {
    struct Case {
        const char* stored;
        QStringList names;
    } cases[] = {
        {"`A``B`", {"A", "", "B"}},     // an empty name counts once, like any other
        {"``x``", {"", "x"}},
        {"`A`B`tail", {"A", "B"}},      // text after the last separator is ignored
        {"XA`B`", {"A", "B"}},          // the first character always counts as a separator
        {"`Speakers (USB)`Line Out`", {"Speakers (USB)", "Line Out"}},
    };
    // Each stored text goes into an empty list. Streaming the text into the failure output names
    // the case that broke.
    for (const Case& c : cases) {
        QStringList names;
        AppendStoredSoundCards(names, c.stored);
        EXPECT_EQ(names, c.names) << c.stored;
    }
    // This is the form that is stored: every name is followed by a backtick, with one more in
    // front, and an empty list gives an empty text, so both read back the same.
    EXPECT_EQ(StoredSoundCardsText({"A", "B"}), "`A`B`");
    EXPECT_EQ(StoredSoundCardsText({}), "");
}

TEST_F(SoundCardList, AFirstRunListsTheDefaultTheDevicesAndNullAndStoresThem) {
    media->devices = {"Built-in Audio Analog Stereo", "USB Headset"};
    EnumerateSoundCards(Program().outputs);
    const QStringList expected{kDefaultOutputName, "Built-in Audio Analog Stereo", "USB Headset", "null"};
    EXPECT_EQ(Program().outputs.SoundCards, expected);
    EXPECT_EQ(store->values["DefSoundCard"], "Default DirectSound Device");
    EXPECT_EQ(store->values["SoundCardS"],
              "`Default DirectSound Device`Built-in Audio Analog Stereo`USB Headset`null`");
    EXPECT_TRUE(messages->shown.isEmpty());

    // The next start reads the cache and asks the devices no more.
    Program().outputs.SoundCards.clear();
    media->devices.clear();
    EnumerateSoundCards(Program().outputs);
    EXPECT_EQ(Program().outputs.SoundCards, expected);
    EXPECT_EQ(media->deviceListings, 1);
}

// No device and nothing stored: message 3170 (style 64) is shown and neither key is written, so a
// later start lists the devices again.
TEST_F(SoundCardList, WithoutAnyDeviceTheDefaultAndNullStayAvailableAndNothingIsStored) {
    EnumerateSoundCards(Program().outputs);
    EXPECT_EQ(Program().outputs.SoundCards, (QStringList{kDefaultOutputName, "null"}));
    EXPECT_EQ(shownTexts(), QList<int>{3170});
    EXPECT_EQ(messages->shown.first().style, 64);
    EXPECT_FALSE(store->values.contains("SoundCardS"));
    EXPECT_FALSE(store->values.contains("DefSoundCard"));
}

TEST_F(SoundCardList, StartUpAsksNoDeviceAndTheFirstWindowToShowTheListDoes) {
    media->devices = {"USB Headset"};
    store->values["MultiDevices"] = "1";
    // With no stored list the load fails and asks nothing; MultiDevices "1" leaves the default
    // renderer off.
    EXPECT_FALSE(LoadStoredSoundCards(Program().outputs));
    EXPECT_FALSE(Program().outputs.UseDefaultRenderer);
    EXPECT_TRUE(Program().outputs.SoundCards.isEmpty());
    EXPECT_EQ(media->deviceListings, 0);

    // Two calls but a single listing: the second call finds the list already filled.
    EnsureSoundCards(Program().outputs);
    EnsureSoundCards(Program().outputs);
    EXPECT_EQ(Program().outputs.SoundCards, (QStringList{kDefaultOutputName, "USB Headset", "null"}));
    EXPECT_EQ(media->deviceListings, 1);
}

TEST_F(SoundCardList, UseDefaultRendererFollowsMultiDevices) {
    store->values["SoundCardS"] = "`A`";
    // A missing, "0" or "0.0" MultiDevices gives the default renderer; "1" and "2" turn it off.
    for (auto [value, expected] : {std::pair{"", true}, {"0", true}, {"0.0", true}, {"1", false}, {"2", false}}) {
        if (*value)
            store->values["MultiDevices"] = value;
        else
            store->values.remove("MultiDevices");
        // Starting from the opposite value proves that each run writes the flag rather than
        // leaving it alone.
        Program().outputs.UseDefaultRenderer = !expected;
        EnumerateSoundCards(Program().outputs);
        EXPECT_EQ(Program().outputs.UseDefaultRenderer, expected) << value;
    }
}

TEST_F(SoundCardList, GraphsUseTheDefaultOutputUnlessTracksHaveTheirOwn) {
    Program().outputs.UseDefaultRenderer = true;
    // With the default renderer on, the track's own card is passed over.
    auto graph = BuildPlaybackGraph(Program().outputs, "/m/a.mp3", "USB Headset", false);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(media->built.last().device, kDefaultOutputName);

    Program().outputs.UseDefaultRenderer = false;
    media->devices = {"USB Headset"};
    ASSERT_NE(BuildPlaybackGraph(Program().outputs, "/m/a.mp3", "USB Headset", false), nullptr);
    EXPECT_EQ(media->built.last().device, "USB Headset");
    // The last argument forces the default output even while the default renderer is off.
    ASSERT_NE(BuildPlaybackGraph(Program().outputs, "/m/a.mp3", "USB Headset", true), nullptr);
    EXPECT_EQ(media->built.last().device, kDefaultOutputName) << "the caller's flag wins";
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(SoundCardList, AGraphThatCannotBeBuiltIsText3162AndNoGraph) {
    Program().outputs.UseDefaultRenderer = false;
    media->unplayable = {"/m/broken.mp3"};
    // A name of spaces gets no graph and asks the platform nothing, yet it still counts as one of
    // the three 3162 messages.
    EXPECT_EQ(BuildPlaybackGraph(Program().outputs, "/m/a.mp3", "  ", false), nullptr);
    EXPECT_TRUE(media->built.isEmpty() && media->failed.isEmpty()) << "a blank name asks nothing";
    EXPECT_EQ(BuildPlaybackGraph(Program().outputs, "/m/broken.mp3", "null", false), nullptr);
    Program().outputs.UseDefaultRenderer = true;
    // With the default renderer on, an unplayable file still fails with the same message.
    EXPECT_EQ(BuildPlaybackGraph(Program().outputs, "/m/broken.mp3", "", false), nullptr);
    EXPECT_EQ(shownTexts(), (QList<int>{3162, 3162, 3162}));
    // Every failure is shown in style 64 with no title.
    for (const auto& m : messages->shown) {
        EXPECT_EQ(m.style, 64);
        EXPECT_TRUE(m.title.isEmpty());
    }
    EXPECT_TRUE(media->built.isEmpty());
}

// A card unplugged since a track was given it silences that track only: its
// graph plays in real time into nothing, without a word.
TEST_F(SoundCardList, AnOutputThatIsGoneGivesASilentGraph) {
    Program().outputs.UseDefaultRenderer = false;
    media->devices = {"USB Headset"};
    ASSERT_NE(BuildPlaybackGraph(Program().outputs, "/m/a.mp3", "Unplugged Card", false), nullptr);
    EXPECT_EQ(media->built.last().device, kNullOutputName);
    EXPECT_TRUE(messages->shown.isEmpty());
}

} // namespace
