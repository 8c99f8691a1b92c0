#pragma once
// The skybox showcase: a list of skies, each with its own light, fog and ambient colour, stepped
// through by keys and buttons; and the screen whose panels come in at start, with a help window.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace park {
using namespace engine;

struct LightAndSky {
    std::string m_Name;
    Ref<Light> m_Light;  // only the current entry's light object is active
    std::shared_ptr<Material> m_Skybox;
    Color m_FogColor;
    Color m_AmbientLight;
    RECORD(LightAndSky) {
        c.FIELD(m_Name).FIELD(m_Light).FIELD(m_Skybox).FIELD(m_FogColor).FIELD(m_AmbientLight);
    }
};

// A name read as a format string with no arguments: "{{" and "}}" show as single braces, and
// anything else, a lone brace or a placeholder too, shows as it stands.
std::string UnescapeBraces(std::string_view name);

class YK_Astervane_Demo : public Behaviour {
public:
    List<LightAndSky> m_LightAndSkyList;
    int m_CurrentSkyBox = 0;

    void Start();
    void Update();
    void OnTriggerExit(Collider& other);

    void OnPreviousSkybox();
    void OnNextSkybox();
    void SwitchSkyBox(int step);
    void UpdateDetailsText();
    void UpdateHowToText();

    REFLECT(YK_Astervane_Demo) {
        c.FIELD(m_LightAndSkyList).FIELD(m_CurrentSkyBox).OP(OnPreviousSkybox).OP(OnNextSkybox).OP(SwitchSkyBox)
            .OP(UpdateDetailsText).OP(UpdateHowToText);
    }

private:
    bool warnedEmpty_ = false;
};

class YK_Astervane_UIs : public Behaviour {
public:
    Ref<Canvas> m_Canvas;
    Ref<Button> m_Help_Button;
    Ref<Entity> m_Help_Window;
    Ref<Entity> m_Details, m_PanelDetails, m_HowTo;
    std::string supportAddress = "mailto:support@vrpark.example?subject=Ciels";
    std::string productsAddress = "https://vrpark.example/ciels";

    void Awake();
    void Start();
    Routine ShowUIs();
    void Button_Help();
    void Button_Help_Minimize();
    void Button_Help_Support();
    void Button_Help_Products();

    REFLECT(YK_Astervane_UIs) {
        c.FIELD(m_Canvas)
            .FIELD(m_Help_Button)
            .FIELD(m_Help_Window)
            .FIELD(m_Details)
            .FIELD(m_PanelDetails)
            .FIELD(m_HowTo)
            .FIELD(supportAddress)
            .FIELD(productsAddress)
            .OP(ShowUIs)
            .OP(Button_Help)
            .OP(Button_Help_Minimize)
            .OP(Button_Help_Support)
            .OP(Button_Help_Products);
    }

private:
    void In(Entity* panel, const char* field);
    void Out(Entity* panel, const char* field);
};

}  // namespace park
