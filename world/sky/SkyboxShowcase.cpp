/*
 * Steps through a list of skies and moves the showcase's panels. Keys and reflected operations
 * both end in SwitchSkyBox, which moves the index and writes the entry into the global
 * RenderSettings; UpdateDetailsText then reads that index, so it has to run after the switch. The
 * labels are looked up by object name at each update rather than held as references. The screen
 * class works apart from this: it places its panels out in Awake and brings them in from a routine
 * begun in Start.
 */
#include "world/sky/SkyboxShowcase.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Application.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIAnimation.h"

namespace park {

REGISTER(YK_Astervane_Demo);
REGISTER(YK_Astervane_UIs);

std::string UnescapeBraces(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        char ch = name[i];
        // Skipping one brace of an equal pair turns "{{A}}" into "{A}" and "{{{" into "{{"; the
        // last brace has no partner left and is copied.
        if ((ch == '{' || ch == '}') && i + 1 < name.size() && name[i + 1] == ch) ++i;
        out += ch;
    }
    return out;
}

namespace {
Text* TextNamed(const char* name) {
    Entity* e = Find(name);
    return e ? e->GetComponent<Text>() : nullptr;
}

bool Handheld(RuntimePlatform p) {
    return p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::Android || p == RuntimePlatform::WP8Player ||
           p == RuntimePlatform::BlackBerryPlayer;
}
}  // namespace

void YK_Astervane_Demo::Start() {
    SwitchSkyBox(0);
    UpdateDetailsText();
    UpdateHowToText();
}

void YK_Astervane_Demo::OnPreviousSkybox() {
    SwitchSkyBox(-1);
    UpdateDetailsText();
}

void YK_Astervane_Demo::OnNextSkybox() {
    SwitchSkyBox(1);
    UpdateDetailsText();
}

void YK_Astervane_Demo::SwitchSkyBox(int step) {
    const int n = int(m_LightAndSkyList.size());
    if (n == 0) {
        if (!warnedEmpty_) Log::Errorf("YK_Astervane_Demo on '{}' has no skies to show", entity().Path());
        warnedEmpty_ = true;
        return;
    }
    // A step of 0 applies the current entry again, as Start does. With three skies, -1 from 0
    // gives 2 and +1 from 2 gives 0; a larger step past an end also lands on the opposite end,
    // with no remainder carried.
    m_CurrentSkyBox += step;
    if (m_CurrentSkyBox < 0) m_CurrentSkyBox = n - 1;
    if (m_CurrentSkyBox >= n) m_CurrentSkyBox = 0;
    const LightAndSky& entry = m_LightAndSkyList[size_t(m_CurrentSkyBox)];
    // An entry without a skybox or a light leaves that part as it is.
    if (entry.m_Skybox) RenderSettings::skybox = entry.m_Skybox;
    // Turning the lights off before turning one on keeps a light lit when several entries share
    // it; the other order could switch it off again.
    for (const LightAndSky& other : m_LightAndSkyList)
        if (Light* l = other.m_Light.Get()) l->entity().SetActive(false);
    if (Light* l = entry.m_Light.Get()) l->entity().SetActive(true);
    RenderSettings::fog = true;
    RenderSettings::fogColor = entry.m_FogColor;
    RenderSettings::ambientLight = entry.m_AmbientLight;
}

void YK_Astervane_Demo::UpdateDetailsText() {
    const int n = int(m_LightAndSkyList.size());
    // Without skies (said once by SwitchSkyBox) the labels keep what they show.
    if (n == 0 || m_CurrentSkyBox < 0 || m_CurrentSkyBox >= n) return;
    // The index counts from 0, so the first of twelve skies shows "01 of 12".
    if (Text* t = TextNamed("Text_ItemNum")) t->text = fmt::format("{:02} of {:02}", m_CurrentSkyBox + 1, n);
    if (Text* t = TextNamed("Text_Details")) t->text = UnescapeBraces(m_LightAndSkyList[size_t(m_CurrentSkyBox)].m_Name);
}

void YK_Astervane_Demo::UpdateHowToText() {
    Text* t = TextNamed("Text_HowTo");
    if (!t) return;
    t->text = Handheld(Application::Platform())
                  ? "Move: Joystick on left | Look: Joystick on right | Change Skybox: Tap"
                  : "Move: A-W-S-D | Jump: Spacebar | Switch Skybox: Q / E | Look / Turn: Drag Mouse";
}

void YK_Astervane_Demo::Update() {
    // Reacting to the release gives one step per key press, however long the key is held.
    if (Input::GetKeyUp(KeyCode::Q)) OnPreviousSkybox();
    if (Input::GetKeyUp(KeyCode::E)) OnNextSkybox();
}

void YK_Astervane_Demo::OnTriggerExit(Collider& other) {
    Log::Info(other.entity().name);
    // The position is relative to the parent, so moving the parent also moves the place this
    // object returns to.
    transform().SetLocalPosition({0, 1, 0});
}

void YK_Astervane_UIs::Awake() {
    // A disabled component leaves the panels where the scene has them and the shared UIAnimation
    // settings untouched.
    if (!Enabled()) return;
    UIAnimation& ui = UIAnimation::Instance();
    ui.speed = 1;
    ui.autoAnimation = false;
    // Out of view until ShowUIs brings them in; still active, so their labels can be found.
    if (Button* b = m_Help_Button.Get()) ui.PlaceOut(b->entity());
    for (Ref<Entity>* p : {&m_Details, &m_PanelDetails, &m_HowTo})
        if (Entity* e = p->Get()) ui.PlaceOut(*e);
}

// The routine is started by name, so renaming ShowUIs means changing this string too.
void YK_Astervane_UIs::Start() { StartRoutine("ShowUIs"); }

void YK_Astervane_UIs::In(Entity* panel, const char* field) {
    // A missing panel is logged and skipped, so the caller goes on with its other panels.
    if (panel) UIAnimation::Instance().MoveIn(*panel);
    else Log::Errorf("YK_Astervane_UIs on '{}' has no {} to move in", entity().Path(), field);
}

void YK_Astervane_UIs::Out(Entity* panel, const char* field) {
    if (panel) UIAnimation::Instance().MoveOut(*panel);
    else Log::Errorf("YK_Astervane_UIs on '{}' has no {} to move out", entity().Path(), field);
}

Routine YK_Astervane_UIs::ShowUIs() {
    UIAnimation& ui = UIAnimation::Instance();
    // Pointer input stays off during the entrance: the help button starts at 0.5 s, the three
    // panels at 0.75 s, and input returns right after those calls, with no further wait.
    if (Canvas* c = m_Canvas.Get()) ui.SetPointerInput(*c, false);
    co_await Wait{0.5f};
    In(m_Help_Button ? &m_Help_Button->entity() : nullptr, "m_Help_Button");
    co_await Wait{0.25f};
    In(m_Details.Get(), "m_Details");
    In(m_PanelDetails.Get(), "m_PanelDetails");
    In(m_HowTo.Get(), "m_HowTo");
    if (Canvas* c = m_Canvas.Get()) ui.SetPointerInput(*c, true);
    else Log::Errorf("YK_Astervane_UIs on '{}' has no m_Canvas; its pointer input was left as it was", entity().Path());
}

void YK_Astervane_UIs::Button_Help() {
    // The help button and the help window trade places; Button_Help_Minimize does the reverse.
    Out(m_Help_Button ? &m_Help_Button->entity() : nullptr, "m_Help_Button");
    In(m_Help_Window.Get(), "m_Help_Window");
}

void YK_Astervane_UIs::Button_Help_Minimize() {
    In(m_Help_Button ? &m_Help_Button->entity() : nullptr, "m_Help_Button");
    Out(m_Help_Window.Get(), "m_Help_Window");
}

void YK_Astervane_UIs::Button_Help_Support() { Application::OpenURL(supportAddress); }
void YK_Astervane_UIs::Button_Help_Products() { Application::OpenURL(productsAddress); }

}  // namespace park
