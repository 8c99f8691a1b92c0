/*
 * Checks two per-frame parts of the player: the walk flag that follows the main button, and the
 * money text that follows a settings key. Both are driven by changing the input or the key and
 * then stepping one frame, so a reaction that came a frame late would fail.
 */
#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "player/start/HeroWalkSave.h"
#include "player/start/QAV_GameManager.h"
#include "tests/player/start/StartTestSupport.h"

using namespace engine;
using namespace park;
using starttest::App;

namespace {
class PlayerBody : public ::testing::Test {
protected:
    void SetUp() override { starttest::OpenFixtures(); }
};
}  // namespace

TEST_F(PlayerBody, WalkAnimationFollowsTheHeldMainButton) {
    App a;
    a.w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Skin","components":[
        {"type":"Animator","runtimeAnimatorController":"anim/Hero.controller.json"},{"type":"HeroWalkSave"}]}]})",
                             "Walk");
    auto* animator = Find("Skin")->GetComponent<Animator>();
    auto& input = a.w.Get<InputSystem>();
    // Press, hold, release and press again: the flag must return to false by itself and be able to
    // rise a second time.
    struct Frame {
        bool held;
        bool walking;
    } frames[] = {{false, false}, {true, true}, {true, true}, {false, false}, {true, true}};
    for (const Frame& f : frames) {
        input.SetMouseButton(0, f.held);
        a.Step();
        EXPECT_EQ(animator->GetBool("IsWalking"), f.walking);
    }
}

// Three errors in three frames mean that the component keeps being updated after its exception.
TEST_F(PlayerBody, WalkSwitchWithoutAnimatorLogsEveryFrame) {
    LogCapture log;
    App a;
    a.w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Skin","components":[{"type":"HeroWalkSave"}]}]})", "Walk");
    a.Step(3);
    EXPECT_EQ(log.Count("MissingReferenceException in Update", LogLevel::Error), 3);
}

TEST_F(PlayerBody, MoneyDisplaySeedsTheKeyOnceAndShowsItEveryFrame) {
    struct Case {
        const char* name;
        // Pasted directly behind the component's last field in the JSON, so a non-empty value must
        // begin with a comma.
        const char* fields;
        const char* key;
        // A missing key and a stored 0 differ: the first is seeded with the start amount, 5 by
        // default, while the second stays 0 and is shown as such.
        int stored;  // < 0: not stored
        const char* shown;
    } cases[] = {
        {"first start", "", "MyMoney", -1, "5"},
        {"money kept", "", "MyMoney", 12, "12"},
        {"money spent to nothing", "", "MyMoney", 0, "0"},
        {"own key and amount", R"(,"MoneyName":"Coins","StartMoney":40)", "Coins", -1, "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        if (c.stored >= 0) Settings::SetInt(c.key, c.stored);
        App a;
        a.w.Scenes().LoadJsonNow(std::string(R"({"objects":[{"id":1,"name":"Counter","components":[{"type":"Text"}]},
            {"name":"Money","components":[{"type":"QAV_GameManager","MoneyCounter":{"ref":1})") +
                                     c.fields + "}]}]}",
                                 "Park");
        a.Step();
        auto* text = Find("Counter")->GetComponent<Text>();
        EXPECT_EQ(text->text, c.shown);
        // The negative value must appear unchanged on the next frame, which shows that the key is
        // read again, neither clamped nor seeded anew.
        Settings::SetInt(c.key, -3);  // a reward or a purchase elsewhere
        a.Step();
        EXPECT_EQ(text->text, "-3");
    }
}
