// The casual game's services on their own: the reward label and the stored next time, the
// daily reward paid with its stored time, the sound cap and volumes, the music switch, the
// score, the coins, the character index and the countdown panel.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/DateClock.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "games/template/Coins.h"
#include "games/template/DailyReward.h"
#include "games/template/SoundManager.h"
#include "games/template/UIManager.h"

using namespace engine;
using namespace park;

namespace {

constexpr int64_t kSecond = DateClock::kTicksPerSecond;
const int64_t kNoon = DateClock::TicksOf(2026, 6, 1, 12);

// Settings, clock, game count and random state are shared by the whole process, so they are reset
// around each test. Loading is left to the test body, because some tests must store values before
// the managers start and read them.
class CasualServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::DeleteAll();
        // The clock starts at a fixed noon, so the time left until a reward can be compared to the
        // exact tick.
        DateClock::SetStart(kNoon);
        GameManager::SetGameCount(0);
        Random::InitState(3);
    }
    void TearDown() override {
        Settings::DeleteAll();
        DateClock::Reset();
    }
    // The services object, a clip of `clipSeconds` on the button and tick sounds, and `extra` objects.
    void Load(const std::string& extra = "", const std::string& managerFields = "") {
        // 8000 samples at a rate of 8000 make one second of sound, which the waits in the sound
        // tests rely on.
        clip = AudioClip::Create("beep", 8000, 1, 8000);
        // The extra objects come first in the array, so their text must end with a comma, and the
        // first of them becomes root 0. The manager fields follow a type entry, so they must begin
        // with a comma.
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{}
          {{"name":"Services","components":[{{"type":"AudioSource","playOnAwake":false}},
            {{"type":"SoundManager"}},{{"type":"CoinManager","initialCoins":100}},{{"type":"ScoreManager"}},
            {{"type":"DailyRewardController"{}}},
            {{"type":"CharacterManager","characters":[{{"ref":1}},{{"ref":2}}]}}],
           "children":[{{"id":1,"name":"A","active":false}},{{"id":2,"name":"B","active":false}}]}}]}})",
                                           extra, managerFields),
                               "Services");
        // The scene names no clips, so they are assigned here, after loading. The coin sound gets
        // none.
        SoundManager& s = sounds();
        s.button.clip = clip;
        s.tick.clip = clip;
        s.background.clip = clip;
        w.Step();
    }
    SoundManager& sounds() { return *SoundManager::Instance; }
    AudioSource& source() { return *Find("Services")->GetComponent<AudioSource>(); }
    void Seconds(float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) w.Step();
    }

    World w;
    std::shared_ptr<AudioClip> clip;
};

TEST(RewardCountdownLabel, ShowsHoursMinutesAndSecondsPartsOnly) {
    struct Case {
        int64_t ticks;
        const char* label;
    } cases[] = {
        {(1 * 3600 + 2 * 60 + 3) * kSecond, "REWARD IN 01:02:03"},
        {0, "REWARD IN 00:00:00"},
        {(6 * 3600) * kSecond - 1, "REWARD IN 05:59:59"},
        {(26 * 3600 + 5) * kSecond, "REWARD IN 02:00:05"},  // whole days are not shown
    };
    // Fractions are cut, not rounded: one tick under six hours reads 05:59:59. Hours wrap at 24,
    // so 26 hours and 5 seconds read 02:00:05.
    for (const Case& c : cases) EXPECT_EQ(RewardCountdownLabel(c.ticks), c.label) << c.ticks;
}

TEST(PackedTime, RoundTripsAndRefusesWhatIsNoPackedLocalDate) {
    // Tries both ends of the range, zero and kMaxTicks, with an ordinary date between them.
    for (int64_t t : {int64_t(0), kNoon, PackedTime::kMaxTicks}) {
        std::string text = std::to_string(PackedTime::Pack(t));
        EXPECT_EQ(PackedTime::Unpack(text), t) << text;
    }
    // Another kind, ticks past year 9999, not a number, trailing text, out of range.
    for (const char* bad : {"12345", "-4611686018427387904x", "", "soon", "99999999999999999999",
                            "-1", "-5066549580791808001"})
        EXPECT_FALSE(PackedTime::Unpack(bad)) << bad;
}

TEST_F(CasualServicesTest, DailyRewardDueAtFirstAndWhenTheStoredTimeIsBad) {
    // Nothing is stored yet, and a missing next time counts as due.
    Load();
    DailyRewardController& d = *DailyRewardController::Instance;
    EXPECT_TRUE(d.CanRewardNow());
    d.ResetNextRewardTime();
    EXPECT_FALSE(d.CanRewardNow());
    // No step has run since the reset, so the full six hours remain, to the tick.
    EXPECT_EQ(d.TimeUntilReward(), 6 * 3600 * kSecond);
    EXPECT_FALSE(Settings::Store().HasUnsavedChanges()) << "the next time is flushed";
    for (const char* bad : {"tomorrow", "12345", "1.5"}) {
        // Overwrites a valid time six hours ahead. Text that can't be read makes the reward due
        // again, so a damaged setting can't lock the player out of it.
        Settings::SetString(DailyRewardController::kNextTimeKey, bad);
        EXPECT_TRUE(d.CanRewardNow()) << bad;
    }
}

TEST_F(CasualServicesTest, GrabPaysAMultipleOfFiveWithTheNextTimeInOneSaveAndTheCountIsNotPaidAgain) {
    Load(R"({"id":10,"name":"Panel","components":[{"type":"UIManager","rewardUI":{"ref":11}}]},
            {"id":11,"name":"Reward","active":false,"components":[{"type":"RewardUIController",
              "animatedGiftBox":{"ref":12},"congratsText":{"ref":13},"sunburst":{"ref":14},"reward":{"ref":15},
              "rewardText":{"ref":16}}],
             "children":[{"id":12,"name":"Box"},{"id":13,"name":"Congrats"},{"id":14,"name":"Sun"},
                         {"id":15,"name":"Amount"},{"id":16,"name":"Count","components":[{"type":"Text"}]}]},)",
         R"(,"minRewardValue":23,"maxRewardValue":24)");
    // Either amount in the range is cut down to a multiple of five, 20, so the result doesn't
    // depend on the random draw: 100 coins become 120.
    UIManager& ui = *Find("Panel")->GetComponent<UIManager>();
    ui.GrabDailyReward();
    EXPECT_EQ(CoinManager::Instance->Coins(), 120) << "23 or 24 is granted as 20";
    EXPECT_EQ(Settings::GetInt(CoinManager::kCoinsKey), 120);
    // Coins and next time must reach the disk together. If only one were saved, a restart could
    // pay the reward twice or lose it.
    EXPECT_FALSE(Settings::Store().HasUnsavedChanges()) << "coins and next time saved together";
    RewardUIController& panel = *Find("Reward")->GetComponent<RewardUIController>();
    EXPECT_TRUE(panel.isRewarding);
    // A second reward and a close are ignored while it runs; a second grab is not due.
    panel.Reward(50);
    panel.Close();
    // The first grab has already stored a next time six hours away, so this one pays nothing.
    ui.GrabDailyReward();
    // The panel was loaded inactive: the grab switched it on, and the ignored Close left it on.
    EXPECT_TRUE(Find("Reward")->ActiveSelf());
    Seconds(9);
    EXPECT_FALSE(panel.isRewarding);
    EXPECT_EQ(Find("Reward/Count")->GetComponent<Text>()->text, "20");
    // The coins were paid at the grab, before the animation, so closing the game during the count
    // loses nothing. Adding them again here would give 140.
    EXPECT_EQ(CoinManager::Instance->Coins(), 120) << "the panel only counts";
    EXPECT_TRUE(Find("Reward/Congrats")->ActiveSelf());
}

TEST_F(CasualServicesTest, ARewardOfZeroSkipsTheCountAndStillCelebrates) {
    Load(R"({"id":11,"name":"Reward","components":[{"type":"RewardUIController",
              "animatedGiftBox":{"ref":12},"congratsText":{"ref":13},"sunburst":{"ref":14},"reward":{"ref":15},
              "rewardText":{"ref":16}}],
             "children":[{"id":12,"name":"Box"},{"id":13,"name":"Congrats"},{"id":14,"name":"Sun"},
                         {"id":15,"name":"Amount"},{"id":16,"name":"Count","components":[{"type":"Text","text":"-"}]}]},)");
    RewardUIController& panel = *Find("Reward")->GetComponent<RewardUIController>();
    panel.Reward(0);
    Seconds(2.5f);
    EXPECT_TRUE(Find("Reward/Congrats")->ActiveSelf());
    // The text starts as a dash to make the skip visible; a count that ran would have replaced it
    // with a number.
    EXPECT_EQ(Find("Reward/Count")->GetComponent<Text>()->text, "-");
    EXPECT_EQ(CoinManager::Instance->Coins(), 100);
}

TEST_F(CasualServicesTest, SoundCapDropsTheEighthCopyOnlyAndSkipsSoundsWithoutClip) {
    Load();
    SoundManager& s = sounds();
    for (int i = 0; i < 8; ++i) s.PlaySound(s.button, true, 1);
    // The count belongs to the sound, not to the source. That is why the tick below still plays as
    // the eighth one-shot while the button is at its limit of seven.
    EXPECT_EQ(s.button.simultaneousPlayCount, 7);
    EXPECT_EQ(source().OneShotCount(), 7) << "the eighth copy is dropped";
    s.PlaySound(s.tick, true, 1);
    EXPECT_EQ(s.tick.simultaneousPlayCount, 1) << "another sound still plays";
    EXPECT_EQ(source().OneShotCount(), 8);
    // The copies give their place back after 0.7 of the clip's second.
    Seconds(0.75f);
    EXPECT_EQ(s.button.simultaneousPlayCount, 0);
    // No clip: skipped before it is counted.
    s.coin.clip = nullptr;
    // Ten calls, more than the limit. Had they been counted, nothing would be playing to justify
    // the places taken.
    for (int i = 0; i < 10; ++i) s.PlaySound(s.coin, true, 1);
    EXPECT_EQ(s.coin.simultaneousPlayCount, 0);
}

TEST_F(CasualServicesTest, OverlappingCopiesPlayAtHalfAndAThirdOfTheScale) {
    Load();
    SoundManager& s = sounds();
    // Reads a single output sample. That is enough because the clip used below is constant, so
    // every moment of it has the same level.
    auto level = [&] {
        std::vector<float> out(1);
        source().GetOutputData(out, 0);
        return out[0];
    };
    // A constant clip: the output is the sum of the copies' volumes.
    auto dc = AudioClip::Create("dc", 8000, 1, 8000);
    dc->SetData(std::vector<float>(8000, 0.25f), 0);
    s.button.clip = dc;
    s.PlaySound(s.button, true, 0.8f);
    w.Step();
    // One copy at full scale is the unit. Dividing later levels by it cancels the clip's 0.25, the
    // scale of 0.8 and any other gain on the way.
    float one = level();
    ASSERT_GT(one, 0);
    // Longer than the one-second clip, so the copy has finished and given back its place;
    // otherwise the next group would start as second, third and fourth copies.
    Seconds(1.2f);
    EXPECT_EQ(level(), 0);
    for (int i = 0; i < 3; ++i) s.PlaySound(s.button, true, 0.8f);
    w.Step();
    // The copies play at 1, 1/2 and 1/3 of the scale, about 1.83 together.
    EXPECT_NEAR(level() / one, 1 + 1.0f / 2 + 1.0f / 3, 1e-3);
    Seconds(1.2f);
    // Without scaling every copy plays at the full scale.
    for (int i = 0; i < 2; ++i) s.PlaySound(s.button, false, 0.8f);
    w.Step();
    EXPECT_NEAR(level() / one, 2, 1e-3);
}

TEST_F(CasualServicesTest, MusicOffNeverStartsAndOnAgainResumesOnlyAPausedTrack) {
    Load();
    SoundManager& s = sounds();
    // Music is on when nothing is stored, so the first toggle switches it off and stores 0.
    s.ToggleMusic();
    EXPECT_EQ(Settings::GetInt(SoundManager::kMusicKey, 1), 0);
    // With music off the request is dropped, not remembered: the state stays Stopped, and
    // switching on again finds nothing to resume.
    s.PlayMusic(s.background, true);
    EXPECT_EQ(s.musicState, PlayingState::Stopped);
    EXPECT_FALSE(source().isPlaying());
    s.ToggleMusic();
    EXPECT_EQ(s.musicState, PlayingState::Stopped) << "a stopped track is not started";
    s.PlayMusic(s.background, true);
    EXPECT_TRUE(source().isPlaying());
    // Switching off during play pauses the track instead of stopping it. Paused is the state from
    // which the next toggle resumes.
    s.ToggleMusic();
    EXPECT_EQ(s.musicState, PlayingState::Paused);
    s.ToggleMusic();
    EXPECT_EQ(s.musicState, PlayingState::Playing);
    EXPECT_TRUE(source().isPlaying());
    // Mute is stored and reaches the source.
    s.ToggleMute();
    EXPECT_EQ(Settings::GetInt(SoundManager::kMuteKey), 1);
    EXPECT_TRUE(source().mute);
}

TEST_F(CasualServicesTest, ScoreKeepsTheBestAndRaisesTheFlagOnlyAboveIt) {
    // Stored before Load because the manager takes over the best score when it starts.
    Settings::SetInt(ScoreManager::kHighScoreKey, 3);
    Load();
    ScoreManager& s = *ScoreManager::Instance;
    EXPECT_EQ(s.HighScore, 3);
    // Reaches the best of 3 without passing it, so no flag is raised here or by the 0 after it.
    // The next point makes 4, which raises the flag and is stored at once.
    s.AddScore(3);
    s.AddScore(0);
    EXPECT_FALSE(s.HasNewHighScore) << "0 added at the best";
    s.AddScore(1);
    EXPECT_TRUE(s.HasNewHighScore);
    EXPECT_EQ(Settings::GetInt(ScoreManager::kHighScoreKey), 4);
    // Clears the running score only; the best stays, in memory as well as in the store.
    s.Reset();
    EXPECT_EQ(s.Score, 0);
    EXPECT_EQ(s.HighScore, 4);
}

TEST_F(CasualServicesTest, CoinsStartFromTheStoreAndASecondManagerRemovesItself) {
    // The stored 101 must win over the scene's initialCoins of 100, which is only for a player
    // with nothing saved.
    Settings::SetInt(CoinManager::kCoinsKey, 101);
    Load();
    EXPECT_EQ(CoinManager::Instance->Coins(), 101);
    CoinManager* first = CoinManager::Instance.Get();
    // An additive load keeps the first scene, so two managers meet. The newcomer removes its whole
    // object, and it is gone before another step runs.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Again","components":[{"type":"CoinManager","initialCoins":5}]}]})",
                           "Again", LoadMode::Additive);
    EXPECT_EQ(CoinManager::Instance.Get(), first);
    EXPECT_EQ(Find("Again"), nullptr);
}

TEST_F(CasualServicesTest, CharacterIndexOutsideTheListReadsAsFirstAndIsRefused) {
    Load();
    CharacterManager& c = *CharacterManager::Instance;
    c.SetCurrentCharacterIndex(1);
    EXPECT_EQ(Settings::GetInt(CharacterManager::kCharacterKey), 1);
    EXPECT_EQ(c.CurrentCharacter()->name, "B");
    // Valid indices are 0 and 1, so 2 is the first one past the end. A refused index leaves the
    // earlier choice in place.
    for (int bad : {2, -1}) {
        c.SetCurrentCharacterIndex(bad);
        EXPECT_EQ(c.CurrentCharacterIndex(), 1) << bad;
    }
    // Writes past the setter, as a save from a longer character list would. The range is therefore
    // checked on reading too, and 9 reads as 0.
    Settings::SetInt(CharacterManager::kCharacterKey, 9);
    EXPECT_EQ(c.CurrentCharacterIndex(), 0);
    EXPECT_EQ(c.CurrentCharacter()->name, "A");
}

TEST(CasualScreens, DailyRewardButtonOnTheStartScreenOnlyInTheFirstGameAndOnEveryGameOver) {
    struct Case {
        int gameCount;
        const char* controller;  // the controller's object, or nothing
        bool onStart, onGameOver;
    } cases[] = {
        {0, R"({"name":"D","components":[{"type":"DailyRewardController"}]},)", true, true},
        {1, R"({"name":"D","components":[{"type":"DailyRewardController"}]},)", false, true},
        {0, R"({"name":"D","components":[{"type":"DailyRewardController","disable":true}]},)", false, false},
        {0, "", false, false},
    };
    for (const Case& c : cases) {
        World w;
        // Set before loading, because the start screen decides about the button as the scene
        // starts.
        GameManager::SetGameCount(c.gameCount);
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{}
            {{"name":"Panel","components":[{{"type":"Canvas"}},{{"type":"UIManager","dailyRewardBtn":{{"ref":30}}}}],
              "children":[{{"id":30,"name":"Daily","active":false}}]}}]}})",
                                           c.controller),
                               "Screens");
        w.Step();
        UIManager& ui = *Find("Panel")->GetComponent<UIManager>();
        Entity& daily = *ui.dailyRewardBtn;
        EXPECT_EQ(daily.ActiveSelf(), c.onStart) << c.gameCount << c.controller;
        // Hidden by hand so that the next check shows what the game-over screen does, not what the
        // start screen left on. Without a controller, or with a disabled one, it must stay hidden.
        daily.SetActive(false);
        ui.ShowGameOverUI();
        EXPECT_EQ(daily.ActiveSelf(), c.onGameOver) << c.gameCount << c.controller;
        // A render mode outside the three leaves the canvas as it is.
        ui.SetRenderMode(3);
        EXPECT_EQ(Find("Panel")->GetComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceOverlay);
        ui.SetRenderMode(2);
        EXPECT_EQ(Find("Panel")->GetComponent<Canvas>()->renderMode, RenderMode::WorldSpace);
    }
}

TEST_F(CasualServicesTest, CountdownShowsThreeTwoOneThenHides) {
    Load(R"({"id":20,"name":"CountDown","active":false,"components":[{"type":"StartGameCountDown","text":{"ref":21},"duration":3}],
             "children":[{"id":21,"name":"Text","components":[{"type":"Text"}]}]},)");
    // The panel is root 0 because Load puts the extra objects first.
    Entity& panel = *w.Scenes().ActiveScene()->Roots()[0];
    panel.SetActive(true);
    Text& text = *panel.transform().Find("Text")->GetComponent<Text>();
    // Half a second in, each reading falls in the middle of a second: 0.5, 1.5 and 2.5 s show 3, 2
    // and 1. The last check comes at 3.5 s, after the three-second duration, so a frame of drift
    // can't change the result.
    Seconds(0.5f);
    for (int n : {3, 2, 1}) {
        EXPECT_EQ(text.text, "PUT ON YOUR CARDBOARD\nGAME STARTS IN " + std::to_string(n) + " SECOND(S).");
        EXPECT_TRUE(panel.ActiveSelf());
        Seconds(1);
    }
    EXPECT_FALSE(panel.ActiveSelf());
}

}  // namespace
