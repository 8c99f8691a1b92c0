// The commands of the language for the user interface: UI buttons, sliders and the immediate GUI.
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/runner/Commands.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Selectable.h"

namespace runner {

using namespace engine;
using Args = std::vector<std::string>;

namespace {

std::string Joined(const Args& a) {
    std::string s;
    for (size_t i = 0; i < a.size(); ++i) s += (i ? " " : "") + a[i];
    return s;
}

// A click on a UI object as the pointer would give it: down, up and click, each to the nearest
// handler from the object upward. A button that is inactive or not interactable is an error,
// so that a script notices a click that could not have happened.
CommandResult ClickButton(Runner& r, const Args& a) {
    if (a.size() != 1) return CommandResult::Error("expected one object path");
    Entity* e = r.FindObject(a[0]);
    if (!e) return CommandResult::Error("no object '" + a[0] + "'");
    if (!e->ActiveInHierarchy()) return CommandResult::Error("'" + e->Path() + "' is not active");
    Selectable* s = e->GetComponent<Selectable>();
    if (!s) s = e->GetComponentInParent<Selectable>();
    if (s && !s->IsActive()) return CommandResult::Error("the button '" + s->entity().Path() + "' is not enabled");
    if (s && !s->IsInteractable())
        return CommandResult::Error("the button '" + s->entity().Path() + "' is not interactable");
    std::string path = e->Path();
    Entity* clicked = ExecuteEvents::SimulateClick(e);
    if (!clicked) return CommandResult::Error("nothing at '" + path + "' or above it takes a click");
    return CommandResult::Ok();
}

// Where on the screen the pointer must be for the slider to take the fraction t of its range: on
// the line through the middle of the area its handle moves in, as Slider reads a drag.
bool SliderPoint(Slider& s, float t, Vector2& screen, std::string& why) {
    RectTransform* area = nullptr;
    if (RectTransform* h = s.handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = s.fillRect.Get()) area = f->ParentRect();
    if (!area) area = &EnsureRectTransform(s.entity());
    bool vertical = s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
    bool reversed = s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom;
    if (reversed) t = 1 - t;
    area->UpdateLayout();
    Rect r = area->LocalRect();
    Vector3 local = vertical ? Vector3(r.x + r.width / 2, r.y + t * r.height, 0)
                             : Vector3(r.x + t * r.width, r.y + r.height / 2, 0);
    Vector3 world = area->transform().TransformPoint(local);
    Canvas* root = area->RootCanvas();
    if (!root || root->renderMode != RenderMode::WorldSpace) {
        screen = Vector2(world.x, world.y);  // screen-space canvases are laid out in pixels
        return true;
    }
    Camera* camera = area->EventCamera();
    if (!camera) {
        why = "no camera sees the canvas of '" + s.entity().Path() + "'";
        return false;
    }
    Vector3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) {
        why = "the slider '" + s.entity().Path() + "' is behind the camera";
        return false;
    }
    screen = Vector2(p.x, p.y);
    return true;
}

// A drag of a slider as the pointer makes it, through the event system: down where its handle
// is now, a drag to the value, up. The handlers of the slider's object hear each event.
CommandResult SlideTo(Runner& r, const Args& a) {
    if (a.size() != 2) return CommandResult::Error("expected an object path and a value");
    float value = 0;
    if (!ParseFloat(a[1], value)) return CommandResult::Error("'" + a[1] + "' is not a number");
    Entity* e = r.FindObject(a[0]);
    if (!e) return CommandResult::Error("no object '" + a[0] + "'");
    if (!e->ActiveInHierarchy()) return CommandResult::Error("'" + e->Path() + "' is not active");
    Slider* s = e->GetComponent<Slider>();
    if (!s) s = e->GetComponentInParent<Slider>();
    if (!s) return CommandResult::Error("no slider at '" + e->Path() + "' or above it");
    if (!s->IsActive()) return CommandResult::Error("the slider '" + s->entity().Path() + "' is not enabled");
    if (!s->IsInteractable())
        return CommandResult::Error("the slider '" + s->entity().Path() + "' is not interactable");
    float lo = std::min(s->minValue, s->maxValue), hi = std::max(s->minValue, s->maxValue);
    if (value < lo || value > hi)
        return CommandResult::Error(fmt::format("{} is outside the range {} to {} of '{}'", a[1], s->minValue,
                                                s->maxValue, s->entity().Path()));
    float to = s->minValue == s->maxValue ? 0 : (value - s->minValue) / (s->maxValue - s->minValue);
    Vector2 from, target;
    std::string why;
    if (!SliderPoint(*s, s->NormalizedValue(), from, why) || !SliderPoint(*s, to, target, why))
        return CommandResult::Error(why);

    Ref<Entity> at = e;
    PointerEventData data(EventSystem::Current());
    data.position = data.pressPosition = from;
    data.pointerEnter = e;
    data.rawPointerPress = e;
    data.eligibleForClick = true;
    data.clickCount = 1;
    Entity* down = ExecuteEvents::ExecuteHierarchy(e, data, Hook::OnPointerDown);
    data.SetPointerPress(down);
    if (!at) return CommandResult::Ok();
    data.pointerDrag = ExecuteEvents::GetEventHandler(at.Get(), Hook::OnDrag);
    if (Entity* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute(drag, data, Hook::OnBeginDrag);
        data.dragging = true;
        data.eligibleForClick = false;
        data.delta = target - from;
        data.position = target;
        if (data.pointerDrag) ExecuteEvents::Execute(data.pointerDrag.Get(), data, Hook::OnDrag);
    }
    if (!at) return CommandResult::Ok();
    ExecuteEvents::ExecuteHierarchy(at.Get(), data, Hook::OnPointerUp);
    if (Entity* drag = data.pointerDrag.Get()) ExecuteEvents::Execute(drag, data, Hook::OnEndDrag);
    data.dragging = false;
    data.SetPointerPress(nullptr);
    return CommandResult::Ok();
}

std::string DescribeGui(const std::vector<GuiElement>& elements) {
    if (elements.empty()) return "(no GUI elements in the last pass)";
    std::string out;
    for (size_t i = 0; i < elements.size(); ++i) {
        const GuiElement& e = elements[i];
        out += fmt::format("{} {} depth {} at ({}, {}, {}, {})", i, GUI::KindName(e.kind), e.depth, e.rect.x, e.rect.y,
                           e.rect.width, e.rect.height);
        if (!e.text.empty() || e.texture.empty()) out += " \"" + GUI::Printable(e.text) + "\"";
        if (!e.texture.empty()) out += " texture " + GUI::Printable(e.texture);
        if (e.clicked) out += " clicked";
        out += "\n";
    }
    return out;
}

CommandResult ListGui(Runner& r, const Args& a) {
    if (!a.empty()) return CommandResult::Error("expected no arguments");
    return CommandResult::Ok(DescribeGui(r.world().Get<GuiSystem>().Elements()));
}

// Clicks the GUI button with that label in the next GUI pass, which this command runs.
CommandResult ClickGui(Runner& r, const Args& a) {
    if (a.empty()) return CommandResult::Error("expected a label");
    std::string label = Joined(a);
    GuiSystem& gui = r.world().Get<GuiSystem>();
    gui.QueueClick(label, /*reportMissing*/ false);
    r.StepFrames(1);
    switch (gui.QueuedClickState()) {
    case GuiSystem::QueuedClick::Clicked: return CommandResult::Ok();
    case GuiSystem::QueuedClick::Pending: return CommandResult::Error("the run stopped before the GUI pass");
    default: return CommandResult::Error("no GUI button labelled \"" + GUI::Printable(label) + "\" was drawn");
    }
}

// Whether the last GUI pass drew an element (box, label, button, ...) with exactly this text.
CommandResult ExpectGui(Runner& r, const Args& a, bool drawn) {
    if (a.empty()) return CommandResult::Error("expected a label");
    std::string label = Joined(a);
    const auto& elements = r.world().Get<GuiSystem>().Elements();
    bool found = false;
    for (const GuiElement& e : elements) found = found || e.text == label;
    if (found == drawn) return CommandResult::Ok();
    return CommandResult::Failed(std::string(drawn ? "no" : "an") + " element \"" + GUI::Printable(label) +
                                 "\" in the last GUI pass:\n" + DescribeGui(elements));
}

[[maybe_unused]] const bool added = [] {
    CommandRegistry::Add("button", "button PATH", ClickButton);
    CommandRegistry::Add("slide", "slide PATH VALUE", SlideTo);
    CommandRegistry::Add("gui", "gui", ListGui);
    CommandRegistry::Add("guiclick", "guiclick LABEL", ClickGui);
    CommandRegistry::Add("expect gui", "expect gui LABEL",
                         [](Runner& r, const Args& a) { return ExpectGui(r, a, true); });
    CommandRegistry::Add("expect nogui", "expect nogui LABEL",
                         [](Runner& r, const Args& a) { return ExpectGui(r, a, false); });
    return true;
}();

}  // namespace
}  // namespace runner
