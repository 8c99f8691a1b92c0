/*
 * Checks that LoadButtons turns the clips of a figure's Animation into a column of buttons and
 * that pressing one plays its clip. The scene holds the figure, a template entry inside a menu,
 * and a builder that refers to both. One step lets the builder make its copies; the test then
 * checks their order, names, labels and positions before it presses two of them.
 */
#include "engine/anim/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "player/scenes/LoadButtons.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {
class ClipMenu : public scenestest::SceneFlow {};
}  // namespace

TEST_F(ClipMenu, OneButtonPerClipBelowTheTemplateLabelledInTheFiguresOrder) {
    Load(R"({"objects":[
        {"id":1,"name":"Figure","components":[{"type":"Animation","playAutomatically":false,"clips":[
          "anim/Wave.anim.json","anim/Jump.anim.json","anim/Sit.anim.json","anim/Dance.anim.json"]}]},
        {"name":"Menu","position":[0,200,0],"children":[
          {"id":2,"name":"Entry","position":[4,10,-2],"components":[{"type":"Button"}],
           "children":[{"name":"Label","components":[{"type":"Text","text":"?"}]}]}]},
        {"name":"Builder","components":[{"type":"LoadButtons","templateButton":{"ref":2},"avatar":{"ref":1}}]}]})");
    Step();
    Entity* menu = Find("Menu");
    ASSERT_EQ(menu->transform().ChildCount(), 5) << "the template and four copies, all under the template's parent";
    Entity& tpl = menu->transform().GetChild(0).entity();
    // The menu's height of 200 plus the entry's own 10 gives 210.
    EXPECT_EQ(tpl.transform().Position(), Vector3(4, 210, -2)) << "the template stays";
    EXPECT_EQ(tpl.GetComponentInChildren<Text>()->text, "?");
    const char* names[] = {"Wave", "Jump", "Sit", "Dance"};
    // Child 0 is the template, so copy i belongs to clip i - 1. Each copy hangs 30 lower than the
    // one before: 180 for Wave down to 90 for Dance.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(names[i - 1]);
        Entity& copy = menu->transform().GetChild(i).entity();
        EXPECT_EQ(copy.name, std::string("Entry ") + names[i - 1]);
        EXPECT_LT((copy.transform().Position() - Vector3(4, 210 - 30.f * i, -2)).Magnitude(), 1e-4f);
        ASSERT_NE(copy.GetComponentInChildren<Text>(), nullptr);
        EXPECT_EQ(copy.GetComponentInChildren<Text>()->text, names[i - 1]);
    }
    auto* figure = Find("Figure")->GetComponent<Animation>();
    EXPECT_FALSE(figure->isPlaying());
    ASSERT_TRUE(menu->transform().GetChild(2).entity().GetComponent<Button>()->Press());
    Step();
    EXPECT_TRUE(figure->IsPlaying("Jump"));
    EXPECT_FALSE(figure->IsPlaying("Wave"));
    ASSERT_TRUE(menu->transform().GetChild(4).entity().GetComponent<Button>()->Press());
    // 30 frames are half a second, enough for the 0.3 s cross-fade to finish and Jump to stop.
    Step(30);
    EXPECT_TRUE(figure->IsPlaying("Dance"));
    EXPECT_FALSE(figure->IsPlaying("Jump")) << "cross-faded out within 0.3 s";
}
