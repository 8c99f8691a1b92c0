/*
 * Loads small JSON scenes into a World, steps it by hand and reads back what the components left
 * in labels, render settings, lights, logs and panel positions. The sky tests build their
 * three-entry scene through one fixture, while the walker and screen tests bring their own JSON.
 * Results are read after World::Step has run, since the starting state is set up during the first
 * step. Render settings, the platform, the opened addresses and the UIAnimation instance outlive a
 * single World, so tests that touch them put them back or clear them first.
 */
#include "world/sky/SkyboxShowcase.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAnimation.h"

using namespace engine;
using namespace park;

namespace {

// Pairs are matched from the left: in "{{{" the first two braces become one and the third, left
// without a partner, stays, which gives "{{". A brace with no twin beside it, as in "{0}", passes
// through unchanged.
TEST(UnescapeBraces, DoubledBracesShowSingleAndEverythingElseAsItStands) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {{"a{{b}}", "a{b}"}, {"a{b", "a{b"}, {"{0}", "{0}"}, {"}}", "}"}, {"{{{", "{{"}, {"", ""}, {"Aube", "Aube"}};
    for (const Case& c : cases) EXPECT_EQ(UnescapeBraces(c.name), c.shown) << c.name;
}

// Three skies (the second with neither light nor skybox) and the three labels.
std::string ShowcaseScene(const char* entries) {
    // The entries are spliced in as raw JSON, so the caller passes a whole array, "[]" for an
    // empty list. The light ids 11 and 13 are what the "ref" values in the entries point at.
    return std::string(R"({"objects":[
      {"name":"L1","components":[{"type":"Light","id":11}]},
      {"name":"L3","components":[{"type":"Light","id":13}]},
      {"name":"Text_ItemNum","components":[{"type":"Text"}]},
      {"name":"Text_Details","components":[{"type":"Text"}]},
      {"name":"Text_HowTo","components":[{"type":"Text"}]},
      {"name":"Demo","position":[4,5,6],"components":[{"type":"YK_Astervane_Demo","m_LightAndSkyList":)") +
           entries + "}]}]}";
}
// The colours differ from entry to entry, so a check can tell which one is in force. Two of the
// names carry braces to show that a doubled pair is reduced and a placeholder is not filled in.
const char* kThree = R"([
  {"m_Name":"Aube","m_Light":{"ref":11},"m_FogColor":[1,0,0,1],"m_AmbientLight":[0.1,0.1,0.1,1]},
  {"m_Name":"a{{b}}","m_FogColor":[0,1,0,1],"m_AmbientLight":[0.2,0.2,0.2,1]},
  {"m_Name":"{0}","m_Light":{"ref":13},"m_FogColor":[0,0,1,1],"m_AmbientLight":[0.3,0.3,0.3,1]}])";

// One running showcase. Render settings are global, so they are reset before the scene loads and
// again at the end; the destructor body runs before the members go, so that last reset happens
// while the World still exists.
struct Showcase {
    World w;
    YK_Astervane_Demo* demo;
    std::shared_ptr<Material> sky1 = std::make_shared<Material>("Skybox/Procedural");
    std::shared_ptr<Material> sky3 = std::make_shared<Material>("Skybox/Procedural");
    explicit Showcase(const char* entries = kThree) {
        RenderSettings::Reset();
        w.Scenes().LoadJsonNow(ShowcaseScene(entries), "Showcase");
        demo = Find("Demo")->GetComponent<YK_Astervane_Demo>();
        // The materials are attached after loading but before the first step, so they are in place
        // when the first sky is shown. The size check keeps the "[]" scene from indexing an empty
        // list; entry 1 is left without a skybox on purpose.
        if (demo->m_LightAndSkyList.size() == 3) {
            demo->m_LightAndSkyList[0].m_Skybox = sky1;
            demo->m_LightAndSkyList[2].m_Skybox = sky3;
        }
        w.Step();
    }
    ~Showcase() { RenderSettings::Reset(); }
    // A missing entity gives "(none)", which keeps it apart from a label that exists but is empty,
    // as the empty-list test expects.
    static std::string Label(const char* name) {
        Entity* e = Find(name);
        return e ? e->GetComponent<Text>()->text : "(none)";
    }
    // Searches the whole entity list because Find comes back empty for a switched-off object, as
    // the help window checks further down show. A name that matches nothing also gives false.
    static bool LightOn(const char* name) {
        for (Entity* e : AllEntities())
            if (e->name == name) return e->ActiveSelf();
        return false;
    }
};

// The index runs 0, 2, 0, 1 through this test. The label shows the index plus one in two digits,
// so index 2 of three entries reads "03 of 03".
TEST(YK_Astervane_Demo, StartsAtTheFirstEntryAndStepsWrapBothWays) {
    Showcase s;
    EXPECT_EQ(Showcase::Label("Text_ItemNum"), "01 of 03");
    EXPECT_EQ(Showcase::Label("Text_Details"), "Aube");
    EXPECT_EQ(RenderSettings::skybox, s.sky1);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, Color(1, 0, 0, 1));
    EXPECT_TRUE(Showcase::LightOn("L1"));
    EXPECT_FALSE(Showcase::LightOn("L3"));

    s.demo->OnPreviousSkybox();  // -1 from 0: the last
    EXPECT_EQ(s.demo->m_CurrentSkyBox, 2);
    EXPECT_EQ(Showcase::Label("Text_ItemNum"), "03 of 03");
    EXPECT_EQ(Showcase::Label("Text_Details"), "{0}") << "a placeholder shows as it stands";
    EXPECT_EQ(RenderSettings::skybox, s.sky3);
    EXPECT_FALSE(Showcase::LightOn("L1"));
    EXPECT_TRUE(Showcase::LightOn("L3"));
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.3f, 0.3f, 0.3f, 1));

    s.demo->OnNextSkybox();  // +1 from the last: the first
    EXPECT_EQ(s.demo->m_CurrentSkyBox, 0);
    EXPECT_EQ(Showcase::Label("Text_ItemNum"), "01 of 03");

    s.demo->OnNextSkybox();  // the entry without light and skybox: those are left as they were
    EXPECT_EQ(Showcase::Label("Text_Details"), "a{b}");
    // Index 0 was shown just before and set sky1; entry 1 brings no skybox, so sky1 remains.
    EXPECT_EQ(RenderSettings::skybox, s.sky1);
    // L1 was lit by the entry just left. Its light goes out even though the new entry has none to
    // put on.
    EXPECT_FALSE(Showcase::LightOn("L1"));
    EXPECT_FALSE(Showcase::LightOn("L3"));
    EXPECT_EQ(RenderSettings::fogColor, Color(0, 1, 0, 1));
}

TEST(YK_Astervane_Demo, EmptyListIsOneLineAndNothingSwitches) {
    // Stands before the fixture so that lines logged while the scene loads and takes its first
    // step are counted too. Start and both clicks meet the empty list, yet one error is expected
    // in total.
    LogCapture log;
    RenderSettings::Reset();
    Showcase s("[]");
    s.demo->OnNextSkybox();
    s.demo->OnPreviousSkybox();
    EXPECT_EQ(log.Count("has no skies to show"), 1);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(Showcase::Label("Text_ItemNum"), "");
    EXPECT_EQ(s.demo->m_CurrentSkyBox, 0);
}

TEST(YK_Astervane_Demo, HowToTextFollowsThePlatform) {
    struct Case {
        RuntimePlatform platform;
        bool handheld;
    } cases[] = {{RuntimePlatform::Android, true},      {RuntimePlatform::IPhonePlayer, true},
                 {RuntimePlatform::WP8Player, true},    {RuntimePlatform::BlackBerryPlayer, true},
                 {RuntimePlatform::LinuxPlayer, false}, {RuntimePlatform::WebGL, false}};
    for (const Case& c : cases) {
        Application::SetPlatform(c.platform);
        // Built anew after the platform is set, because the text is read straight after the
        // fixture's first step.
        Showcase s;
        EXPECT_EQ(Showcase::Label("Text_HowTo"),
                  c.handheld ? "Move: Joystick on left | Look: Joystick on right | Change Skybox: Tap"
                             : "Move: A-W-S-D | Jump: Spacebar | Switch Skybox: Q / E | Look / Turn: Drag Mouse")
            << Application::PlatformName(c.platform);
    }
    Application::ResetPlatform();
}

TEST(YK_Astervane_Demo, AWalkerLeavingTheTriggerIsLoggedAndPutBack) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"Aire","components":[{"type":"BoxCollider","isTrigger":true,"size":[10,10,10]}]},
        {"name":"Walker","position":[0,1,0],"components":[{"type":"SphereCollider","radius":0.2},
           {"type":"Rigidbody","isKinematic":true,"useGravity":false},{"type":"YK_Astervane_Demo"}]}]})",
                           "T");
    // Steps with the walker inside the box come first, so that there is an overlap to leave. The
    // box reaches 5 units from the origin on each axis, so x = 20 is well outside.
    w.Step();
    w.Step();
    Entity* walker = Find("Walker");
    walker->transform().SetPosition({20, 1, 0});
    for (int i = 0; i < 4; ++i) w.Step();
    EXPECT_TRUE(log.Count("Aire") >= 1);
    EXPECT_EQ(walker->transform().LocalPosition(), Vector3(0, 1, 0));
}

// The screen of the showcase: a 600 x 400 canvas, a help button, a help window and three panels.
const char* kScreen = R"({"objects":[
  {"id":1,"name":"Canvas","components":[{"type":"RectTransform","sizeDelta":[600,400]},{"type":"Canvas","renderMode":"WorldSpace","id":10},{"type":"GraphicRaycaster"}],
   "children":[
    {"id":2,"name":"Help","components":[{"type":"RectTransform","anchoredPosition":[250,170],"sizeDelta":[60,40]},{"type":"Image"},{"type":"Button","id":20}]},
    {"id":3,"name":"HelpWindow","active":false,"components":[{"type":"RectTransform","sizeDelta":[300,200]}]},
    {"id":4,"name":"Details","components":[{"type":"RectTransform","anchoredPosition":[0,150],"sizeDelta":[300,60]}]},
    {"id":5,"name":"PanelDetails","components":[{"type":"RectTransform","anchoredPosition":[0,-150],"sizeDelta":[300,60]}],
     "children":[{"name":"Next","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"}]}]},
    {"id":6,"name":"HowTo","components":[{"type":"RectTransform","anchoredPosition":[-200,0],"sizeDelta":[100,60]}]}]},
  {"name":"UIs","components":[{"type":"YK_Astervane_UIs","m_Canvas":{"ref":10},"m_Help_Button":{"ref":20},
     "m_Help_Window":{"ref":3},"m_Details":{"ref":4},"m_PanelDetails":{"ref":5},"m_HowTo":{"ref":6}}]}]})";

// The result of Find is used unchecked, so the path must lead to an entity that Find returns and
// that has a RectTransform. Ask for the help window after it has opened.
float Y(const char* path) { return Find(path)->GetComponent<RectTransform>()->AnchoredPosition().y; }

TEST(YK_Astervane_UIs, PanelsComeInOneAfterAnotherWhileClicksAreRefused) {
    UIAnimation::Instance().Reset();
    // Both values are set to the opposite of what is expected below, so the checks show that
    // loading the scene changed them.
    UIAnimation::Instance().speed = 3;
    UIAnimation::Instance().autoAnimation = true;
    World w;
    w.Scenes().LoadJsonNow(kScreen, "T");
    EXPECT_EQ(UIAnimation::Instance().speed, 1) << "set on creation";
    EXPECT_FALSE(UIAnimation::Instance().autoAnimation);
    auto* next = Find("Canvas/PanelDetails/Next")->GetComponent<Button>();
    w.Step();
    EXPECT_FALSE(next->IsInteractable()) << "no clicks while the panels come in";
    // A panel starts lower by the canvas height plus its own: 400 + 40 = 440 for the help button,
    // 400 + 60 = 460 for the details.
    EXPECT_EQ(Y("Canvas/Help"), 170 - 440);
    EXPECT_EQ(Y("Canvas/Details"), 150 - 460);
    for (int i = 0; i < 31; ++i) w.Step();  // past 0.5 s: the help button rises
    EXPECT_GT(Y("Canvas/Help"), 170 - 440);
    EXPECT_EQ(Y("Canvas/Details"), 150 - 460) << "the panels wait another quarter second";
    EXPECT_FALSE(next->IsInteractable());
    // Makes 48 steps in total, past the extra quarter second. Details is caught on its way,
    // between its start at -310 and its rest at 150.
    for (int i = 0; i < 16; ++i) w.Step();
    EXPECT_GT(Y("Canvas/Details"), 150 - 460);
    EXPECT_LT(Y("Canvas/Details"), 150);
    EXPECT_GT(Y("Canvas/HowTo"), -460);
    EXPECT_TRUE(next->IsInteractable()) << "input is back once all have started";
    for (int i = 0; i < 40; ++i) w.Step();
    // Compared exactly: the movement has to end on the position given in the scene, not just near
    // it.
    EXPECT_EQ(Y("Canvas/Help"), 170);
    EXPECT_EQ(Y("Canvas/Details"), 150);
    EXPECT_EQ(Y("Canvas/PanelDetails"), -150);
    EXPECT_EQ(Y("Canvas/HowTo"), 0);
    UIAnimation::Instance().Reset();
}

TEST(YK_Astervane_UIs, HelpOpensAndClosesAndItsButtonsOpenTheAddresses) {
    UIAnimation::Instance().Reset();
    World w;
    w.Scenes().LoadJsonNow(kScreen, "T");
    // Lets the entrance play out, so the help click meets panels at rest.
    for (int i = 0; i < 90; ++i) w.Step();
    auto* uis = Find("UIs")->GetComponent<YK_Astervane_UIs>();
    uis->Button_Help();
    for (int i = 0; i < 40; ++i) w.Step();
    EXPECT_TRUE(Find("Canvas/HelpWindow"));
    EXPECT_EQ(Y("Canvas/HelpWindow"), 0);
    EXPECT_FALSE(Find("Canvas/Help")) << "the help button went out";
    uis->Button_Help_Minimize();
    for (int i = 0; i < 40; ++i) w.Step();
    EXPECT_FALSE(Find("Canvas/HelpWindow"));
    EXPECT_EQ(Y("Canvas/Help"), 170);
    // The list of opened addresses is shared, so it is emptied first; entries 0 and 1 are then the
    // two clicks below.
    Application::ClearOpenedUrls();
    uis->Button_Help_Support();
    uis->Button_Help_Products();
    ASSERT_EQ(Application::OpenedUrls().size(), 2u);
    EXPECT_EQ(Application::OpenedUrls()[0], uis->supportAddress);
    EXPECT_EQ(Application::OpenedUrls()[1], uis->productsAddress);
    Application::ClearOpenedUrls();
    UIAnimation::Instance().Reset();
}

}  // namespace
