/*
 * Creates the player template from the real content folder twice, marks one copy as controllable,
 * and after two frames checks that camera, skin layer, walker, saver and head rotation differ
 * between the copies as they should. The test skips itself while the content holds no such
 * template.
 */
#include "player/start/PlayerControllerPhoton.h"
#include "player/start/PosSave.h"
#include "tests/player/start/StartTestSupport.h"

using namespace engine;
using namespace park;
using starttest::App;
using starttest::BoolField;
using starttest::Part;

// The app's own player template, as the park creates it: this user's copy and another's.
TEST(ContentPlayer, TemplateWiresItsPartsForThisUsersCopyAndForOthers) {
    starttest::RegisterStandIns();
    Content::Open(std::string(VRPARK_SOURCE_DIR) + "/content");
    // With the store emptied first, the "z" read at the end must have been written during this
    // test.
    Settings::DeleteAll();
    App a;
    a.w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Ground","position":[0,-0.5,0],"scale":[20,1,20],
        "components":[{"type":"BoxCollider"}]}]})",
                             "Park");
    if (!Templates::Find("QAV")) GTEST_SKIP() << "the content has no player template yet";
    Entity* mine = Templates::Instantiate("QAV", {0, 0, -2}, Quaternion::Identity());
    // The mark has to be in place before the first step, when the copies start. Apart from
    // position, it is the one difference between them.
    MarkControllable(mine, "test");
    Entity* other = Templates::Instantiate("QAV", {0, 0, 2}, Quaternion::Identity());
    a.Step(2);
    auto body = [](Entity* p) -> Entity& { return *p->GetComponent<PlayerControllerPhoton>()->player; };
    auto pcp = [](Entity* p) { return p->GetComponent<PlayerControllerPhoton>(); };

    EXPECT_TRUE(pcp(mine)->playerCamera->ActiveSelf());
    EXPECT_EQ(pcp(mine)->skin->Layer(), 29);
    EXPECT_TRUE(body(mine).GetComponent<PosSave>()->Enabled());
    EXPECT_TRUE(Part(body(mine), "VRAutowalk2")->Enabled());

    EXPECT_FALSE(pcp(other)->playerCamera->ActiveSelf());
    EXPECT_NE(pcp(other)->skin->Layer(), 29);
    EXPECT_FALSE(body(other).GetComponent<PosSave>()->Enabled());
    EXPECT_FALSE(Part(body(other), "VRAutowalk2")->Enabled());
    EXPECT_FALSE(Part(body(other), "CharacterController")->Enabled());
    EXPECT_FALSE(BoolField(body(other), "PlayerControllerMoney", "isControllable"));
    EXPECT_FALSE(Part(*pcp(other)->rotatex, "gvrHeadRotationX")->Enabled());
    // The copies stand at z -2 and 2, so the stored value tells which of them wrote it.
    EXPECT_FLOAT_EQ(Settings::GetFloat("z"), -2) << "only this user's copy stores its position";
}
