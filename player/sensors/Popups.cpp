/*
 * Draws message windows in the immediate-mode GUI and decides when they show. Two flags steer a
 * drawn window: a click or a stay in the volume sets inRange, "Okay" sets manualClose, and OnGUI
 * draws only while the first is set and the second is not. The shared templates work on any class
 * with the popup fields, so the drawn popups differ mainly in what opens them and when their
 * object is destroyed. ProximityPopupBrivelUI has no such flags and switches a scene panel on and
 * off instead.
 */
#include "player/sensors/Popups.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/ui/Gui.h"
#include "player/sensors/SensorSupport.h"

namespace park {

REGISTER(ClickPopupGUICS);
REGISTER(ClickPopupGUI);
REGISTER(EasyOnTriggerPopupGUI);
REGISTER(ProximityPopupGUICS);
REGISTER(ProximityPopupBrivelUI);
REGISTER(GUIMessage);

PopupLayout LayoutPopupWindow(int x, int y, int w, int h, int textLength, int storedOffset) {
    PopupLayout l;
    // Ten pixels a character; a window narrower than one character still holds one a line.
    const int perLine = std::max(1, w / 10);
    // Integer division counts whole lines only: 35 characters at w = 100 give 35 / 10 = 3 lines
    // and 30 pixels, while exactly 10 characters still fit on one line and keep storedOffset.
    l.textOffsetHeight = textLength > perLine ? (textLength / perLine) * 10 : storedOffset;
    const int t = l.textOffsetHeight;
    l.box = Rect(float(x), float(y), float(w), float(h + 10 + t));
    l.picture = Rect(float(x + 10), float(y + 20), float(w - 10), float(h - 50));
    l.text = Rect(float(x + 10), float(y + h - 30), float(w - 10), float(h - 50 + t));
    // The offset moves the button down by as much as it heightens the box, which keeps the button
    // inside: with y = 100, h = 100 and t = 30 the box ends at 240 and the button spans 215 to
    // 235.
    l.button = Rect(float(x + 10), float(y + h + t - 15), 80, 20);
    return l;
}

int CharacterCount(std::string_view text) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: the two bytes C3 A9 of
    // one accented letter count as 1.
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

namespace {
// The members draw in the immediate-mode pass, which a world runs only once something asks for it.
void NeedGuiPass(Behaviour& b) { b.entity().world().Get<GuiSystem>(); }

// Draws the window of any drawn member while it may be shown; true when "Okay" was pressed.
template <class P>
bool DrawWindow(P& p) {
    if (!p.inRange || p.manualClose) return false;
    PopupLayout l = LayoutPopupWindow(p.positionX, p.positionY, p.width, p.height, CharacterCount(p.textToShow),
                                      int(p.textOffsetHeight));
    // The offset is kept in the popup and passed in again on the next draw, so a text shortened to
    // one line keeps the height that the longer one gave. The field is an int in some popups and a
    // float in others, hence the cast.
    p.textOffsetHeight = decltype(p.textOffsetHeight)(l.textOffsetHeight);
    GUI::Box(l.box, p.GUITitle);
    GUI::Label(l.picture, p.imageToShow);
    GUI::Label(l.text, p.textToShow);
    if (!GUI::Button(l.button, "Okay")) return false;
    // The flag also makes the true result a single event: later passes return at the top until
    // something clears manualClose.
    p.manualClose = true;
    return true;
}

template <class P>
void OpenOnClick(P& p) {
    // Clearing manualClose lets a window closed by "Okay" open again; nothing here clears inRange
    // for the click popups, so it is "Okay" that hides them.
    p.manualClose = false;
    if (p.playSound) p.theAudio->Play();
    p.inRange = true;
}

template <class P>
void SetUpVolume(P& p) {
    MakeOwnBoxTrigger(p);
    TakeOwnAudio(p, p.theAudio, p.soundToPlay, false);
}

template <class P>
void LeaveVolume(P& p) {
    // Both flags fall, so a window dismissed with "Okay" can show again on the next entry.
    p.inRange = false;
    p.manualClose = false;
    MakeOwnBoxTrigger(p);
}
}  // namespace

// --- ClickPopupGUICS ----------------------------------------------------------------------------

void ClickPopupGUICS::Awake() { NeedGuiPass(*this); }
// The last argument also stops the source, so a sound already playing at this point is cut;
// ClickPopupGUI passes false and lets it run.
void ClickPopupGUICS::Start() { TakeOwnAudio(*this, theAudio, soundToPlay, true); }
void ClickPopupGUICS::OnMouseUpEvent() { OpenOnClick(*this); }
void ClickPopupGUICS::OnGUI() {
    if (DrawWindow(*this) && destroyMeAfterwards) Destroy(&entity());
}

// --- ClickPopupGUI ------------------------------------------------------------------------------

void ClickPopupGUI::Awake() { NeedGuiPass(*this); }
void ClickPopupGUI::Start() { TakeOwnAudio(*this, theAudio, soundToPlay, false); }
void ClickPopupGUI::OnMouseUpEvent() { OpenOnClick(*this); }
void ClickPopupGUI::OnGUI() {
    if (DrawWindow(*this) && destroyMeAfterwards && !destroyPending_) {
        // The object lives on for 2 seconds, and a click in that time can open the window again;
        // the flag keeps a second "Okay" from starting a second wait.
        destroyPending_ = true;
        StartRoutine(DestroyLater(), "DestroyLater");
    }
}
// Deactivation stops the wait, as in the proximity popups; the next "Okay" starts a new one.
void ClickPopupGUI::OnDisable() { destroyPending_ = false; }
Routine ClickPopupGUI::DestroyLater() {
    co_await Wait{2};
    Destroy(&entity());
}

// --- EasyOnTriggerPopupGUI ----------------------------------------------------------------------

void EasyOnTriggerPopupGUI::Awake() { NeedGuiPass(*this); }
void EasyOnTriggerPopupGUI::Start() { SetUpVolume(*this); }
void EasyOnTriggerPopupGUI::OnGUI() {
    if (DrawWindow(*this) && destroyMeAfterwards) Destroy(&entity());
}
void EasyOnTriggerPopupGUI::OnTriggerEnter(Collider&) {
    if (playSound) theAudio->Play();
}
// The window opens on the stay, while the entry only plays the sound. Setting inRange on each step
// leaves manualClose alone, so a dismissed window stays hidden.
void EasyOnTriggerPopupGUI::OnTriggerStay(Collider&) { inRange = true; }
void EasyOnTriggerPopupGUI::OnTriggerExit(Collider&) { LeaveVolume(*this); }

// --- ProximityPopupGUICS ------------------------------------------------------------------------

void ProximityPopupGUICS::Awake() { NeedGuiPass(*this); }
void ProximityPopupGUICS::Start() { SetUpVolume(*this); }
void ProximityPopupGUICS::OnGUI() {
    if (DrawWindow(*this) && destroyMeAfterwards) Destroy(&entity());
}
// Deactivation stops the wait; a later stay starts a new one.
void ProximityPopupGUICS::OnDisable() { destroyPending_ = false; }
void ProximityPopupGUICS::OnTriggerEnter(Collider&) {
    if (playSound) theAudio->Play();
}
void ProximityPopupGUICS::OnTriggerStay(Collider&) {
    inRange = true;
    // The wait counts from the first stay, and OnTriggerExit does not cancel it. "Okay" may still
    // destroy the object sooner, through OnGUI.
    if (destroyMeAfterwards && !destroyPending_) {
        destroyPending_ = true;
        StartRoutine(DestroyLater(), "DestroyLater");
    }
}
void ProximityPopupGUICS::OnTriggerExit(Collider&) { LeaveVolume(*this); }
Routine ProximityPopupGUICS::DestroyLater() {
    co_await Wait{2};
    Destroy(&entity());
}

// --- ProximityPopupBrivelUI ---------------------------------------------------------------------

void ProximityPopupBrivelUI::Start() {
    MakeOwnBoxTrigger(*this);
    TakeOwnAudio(*this, theAudio, soundToPlay, false);
}
// The flag must fall together with the wait that deactivation stops, or no later stay could start
// another.
void ProximityPopupBrivelUI::OnDisable() { destroyPending_ = false; }
void ProximityPopupBrivelUI::OnTriggerEnter(Collider&) {
    if (playSound) theAudio->Play();
    popupToShow->SetActive(true);
}
void ProximityPopupBrivelUI::OnTriggerStay(Collider&) {
    if (destroyMeAfterwards && !destroyPending_) {
        destroyPending_ = true;
        StartRoutine(DestroyLater(), "DestroyLater");
    }
}
void ProximityPopupBrivelUI::OnTriggerExit(Collider&) { popupToShow->SetActive(false); }
Routine ProximityPopupBrivelUI::DestroyLater() {
    co_await Wait{float(destroyDelay)};
    // Removes the volume's own object after destroyDelay seconds, 5 by default; popupToShow itself
    // is not the target.
    Destroy(&entity());
}

// --- GUIMessage ---------------------------------------------------------------------------------

// Laid out as the automatic layout would: from the top-left corner, across the screen.
void GUIMessage::Awake() { NeedGuiPass(*this); }
void GUIMessage::OnGUI() { GUI::TextArea(Rect(0, 0, float(Screen::Width()), 60), kText); }

}  // namespace park
