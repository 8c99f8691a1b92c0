#include "engine/anim/Animator.h"
#include "player/locomotion/RotatingPlayer.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

constexpr const char* kTurns = R"([{"name":"turnLeft","type":"Bool"},{"name":"turnRight","type":"Bool"}])";

// The body faces +z with its animator; the head and the camera object are apart from it, and the
// follower point sits 10 m ahead of the head.
std::string TurnScene(const std::string& type, const std::string& fields) {
    return R"({"objects":[
        {"id":1,"name":"Body","components":[{"type":"Animator","id":9,"runtimeAnimatorController":"toggles/turns.controller.json"},
            {"type":")" + type + R"(","animPlayer":{"ref":9},"cardB":{"ref":3},"player":{"ref":1},"head":{"ref":2},
             "referenceFollower":{"ref":4},"angleTHmin":30,"angleTHmax":30)" + fields + R"(}]},
        {"id":2,"name":"Head","position":[0,2,0]},
        {"id":3,"name":"CardBoard"},
        {"id":4,"name":"Follower","position":[0,2,10]}]})";
}

struct TurnCase {
    const char* name;
    float headYaw;  // relative to the body
    bool left, right;
};
class TurnBools : public ::testing::TestWithParam<TurnCase> {};

}  // namespace

TEST_P(TurnBools, RotatingPlayerStartsATurnPastItsThresholds) {
    const TurnCase& c = GetParam();
    toggletest::PutController("toggles/turns.controller.json", kTurns);
    Stage s(TurnScene("RotatingPlayer", ""));
    s.Get("Body").transform().SetRotation(Quaternion::Euler(0, 50, 0));
    s.Get("Head").transform().SetRotation(Quaternion::Euler(0, 50 + c.headYaw, 0));
    s.Step(3);
    auto& anim = s.Part<Animator>("Body");
    EXPECT_EQ(anim.GetBool("turnLeft"), c.left);
    EXPECT_EQ(anim.GetBool("turnRight"), c.right);
    EXPECT_NEAR(s.Part<RotatingPlayer>("Body").relYangle, Mathf::Repeat(c.headYaw, 360), 1e-3f);
    // the camera object is pulled 0.8 of the way from the head to the follower point
    EXPECT_LT(Vector3::Distance(s.Get("CardBoard").transform().Position(), {0, 2, 8}), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(RotatingPlayer, TurnBools,
                         ::testing::Values(TurnCase{"Ahead", 0, false, false},
                                           TurnCase{"TwentyRightIsWithin", 20, false, false},
                                           TurnCase{"FortyRightTurnsRight", 40, false, true},
                                           TurnCase{"TwentyLeftIsWithin", -20, false, false},
                                           TurnCase{"FortyLeftTurnsLeft", -40, true, false},
                                           TurnCase{"HalfRoundIsNeither", 180, false, false}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

TEST(RotatingPlayer, V2TurnsItsBodyStepByStepUntilTheHeadIsWithin) {
    toggletest::PutController("toggles/turns.controller.json", kTurns);
    Stage s(TurnScene("RotatingPlayer_V2", R"(,"invertDirectionAxis":false)"));
    s.Get("Head").transform().SetRotation(Quaternion::Euler(0, 45, 0));
    s.Step(3, 0.02f);  // one physics step a frame
    Transform& body = s.Get("Body").transform();
    EXPECT_NEAR(body.EulerAngles().y, 3 * 0.6f, 1e-3f) << "0.6 degrees a physics step";
    s.Step(50, 0.02f);
    // it stops once the head is no more than 30 degrees off: just past 15 degrees
    EXPECT_NEAR(body.EulerAngles().y, 15, 0.61f);
    float settled = body.EulerAngles().y;
    s.Step(10, 0.02f);
    EXPECT_NEAR(body.EulerAngles().y, settled, 1e-4f);
    EXPECT_FALSE(s.Part<Animator>("Body").GetBool("turnRight")) << "no animation without hasAnimWithMovement";
    EXPECT_LT(Vector3::Distance(s.Get("CardBoard").transform().Position(), {0, 2, 10}), 1e-4f)
        << "the camera object sits at the follower point";
}

TEST(RotatingPlayer, V2ReadsTheHeadTurnedHalfRoundByDefault) {
    toggletest::PutController("toggles/turns.controller.json", kTurns);
    Stage s(TurnScene("RotatingPlayer_V2", R"(,"hasAnimWithMovement":true)"));
    // a head facing back reads as facing ahead, and one facing ahead as half round
    s.Get("Head").transform().SetRotation(Quaternion::Euler(0, 180 + 40, 0));
    s.Step(2, 0.02f);
    EXPECT_TRUE(s.Part<Animator>("Body").GetBool("turnRight"));
    EXPECT_NEAR(s.Get("Body").transform().EulerAngles().y, 0, 1e-4f) << "turning is left to the animation";
}
