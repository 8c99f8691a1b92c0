#pragma once
// Message windows opened by a click or by walking into a volume. Four members draw the window in
// the immediate-mode GUI; one shows a panel prepared in the scene; GUIMessage shows a fixed hint.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"

namespace park {
using namespace engine;

// Where the parts of a drawn window go, in screen pixels from the top-left corner.
struct PopupLayout {
    int textOffsetHeight = 0;  // extra height for long texts
    Rect box, picture, text, button;
};

// Lays out a window at (x, y) of w x h for a text of `textLength` characters. A text longer than
// one line (w / 10 characters) grows the window by 10 pixels a line; a shorter one keeps
// `storedOffset`. A window narrower than 10 pixels holds one character a line.
PopupLayout LayoutPopupWindow(int x, int y, int w, int h, int textLength, int storedOffset);

// Characters of a UTF-8 text (not bytes), as the layout counts them.
int CharacterCount(std::string_view text);

#define PARK_POPUP_FIELDS(c)                                                                            \
    c.FIELD(playSound).FIELD(soundToPlay).FIELD(theAudio).FIELD(GUITitle).FIELD(width).FIELD(height) \
        .FIELD(positionX).FIELD(positionY).FIELD(textToShow).FIELD(imageToShow).FIELD(destroyMeAfterwards) \
        .FIELD(inRange).FIELD(manualClose).FIELD(textLength).FIELD(textOffsetHeight)

#define PARK_POPUP_MEMBERS                          \
    bool playSound = false;                         \
    std::shared_ptr<AudioClip> soundToPlay;         \
    Ref<AudioSource> theAudio;                      \
    std::string GUITitle = "Title here";            \
    int width = 100;                                \
    int height = 100;                               \
    int positionX = 100;                            \
    int positionY = 100;                            \
    std::string textToShow = "Text to show here";   \
    std::shared_ptr<Texture> imageToShow;           \
    bool destroyMeAfterwards = false;               \
    bool inRange = false;                           \
    bool manualClose = false;                       \
    int textLength = 0

// Opens on a release over the clickable object; stays until "Okay".
class ClickPopupGUICS : public Behaviour {
public:
    PARK_POPUP_MEMBERS;
    int textOffsetHeight = 0;

    void Awake();
    void Start();
    void OnGUI();
    void OnMouseUpEvent();
    REFLECT(ClickPopupGUICS) {
        PARK_POPUP_FIELDS(c);
        c.OP(OnMouseUpEvent);
    }
};

// As ClickPopupGUICS; "Okay" removes its object 2 seconds later when asked to.
class ClickPopupGUI : public Behaviour {
public:
    PARK_POPUP_MEMBERS;
    float textOffsetHeight = 0;

    void Awake();
    void Start();
    void OnGUI();
    void OnDisable();
    void OnMouseUpEvent();
    REFLECT(ClickPopupGUI) {
        PARK_POPUP_FIELDS(c);
        c.OP(OnMouseUpEvent);
    }

private:
    Routine DestroyLater();
    bool destroyPending_ = false;
};

// Shown while a collider stays in its volume; "Okay" hides it until the next entry.
class EasyOnTriggerPopupGUI : public Behaviour {
public:
    PARK_POPUP_MEMBERS;
    float textOffsetHeight = 0;

    void Awake();
    void Start();
    void OnGUI();
    void OnTriggerEnter(Collider& other);
    void OnTriggerStay(Collider& other);
    void OnTriggerExit(Collider& other);
    REFLECT(EasyOnTriggerPopupGUI) { PARK_POPUP_FIELDS(c); }
};

// As EasyOnTriggerPopupGUI; when asked to, removes its object 2 seconds after a collider first
// stays inside, "Okay" or not.
class ProximityPopupGUICS : public Behaviour {
public:
    PARK_POPUP_MEMBERS;
    int textOffsetHeight = 0;

    void Awake();
    void Start();
    void OnGUI();
    void OnDisable();
    void OnTriggerEnter(Collider& other);
    void OnTriggerStay(Collider& other);
    void OnTriggerExit(Collider& other);
    REFLECT(ProximityPopupGUICS) { PARK_POPUP_FIELDS(c); }

private:
    Routine DestroyLater();
    bool destroyPending_ = false;  // one wait at a time, however many steps the collider stays
};

// Shows a panel of the scene while a collider is inside.
class ProximityPopupBrivelUI : public Behaviour {
public:
    Ref<Entity> popupToShow;
    bool playSound = false;
    std::shared_ptr<AudioClip> soundToPlay;
    Ref<AudioSource> theAudio;
    bool destroyMeAfterwards = false;
    int destroyDelay = 5;

    void Start();
    void OnDisable();
    void OnTriggerEnter(Collider& other);
    void OnTriggerStay(Collider& other);
    void OnTriggerExit(Collider& other);
    REFLECT(ProximityPopupBrivelUI) {
        c.FIELD(popupToShow).FIELD(playSound).FIELD(soundToPlay).FIELD(theAudio).FIELD(destroyMeAfterwards)
            .FIELD(destroyDelay);
    }

private:
    Routine DestroyLater();
    bool destroyPending_ = false;
};

// A fixed hint on how to try the click sensors of a showcase.
class GUIMessage : public Behaviour {
public:
    static constexpr const char* kText =
        "Click on the 3D objects to test their click sensors. To try the Exit example you need to Build this "
        "scene. To try Load Level, ensure you have added the level you want to load in the Build Settings";
    void Awake();
    void OnGUI();
    REFLECT(GUIMessage) {}
};

#undef PARK_POPUP_MEMBERS
#undef PARK_POPUP_FIELDS

}  // namespace park
