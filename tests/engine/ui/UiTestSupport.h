#pragma once
// Behaviours and helpers shared by the user-interface tests.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/EventData.h"

namespace uitest {
using namespace engine;

// Records the operations scene data calls on it.
struct UiProbe : Behaviour {
    std::vector<std::string> calls;
    void Started() { calls.push_back("Started"); }
    void Quit() { calls.push_back("Quit"); }
    void Bought() { calls.push_back("Bought"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Flag(bool b) { calls.push_back(std::string("Flag ") + (b ? "on" : "off")); }
    void Pick(Entity* e) { calls.push_back("Pick " + (e ? e->name : std::string("null"))); }
    REFLECT(UiProbe) { c.OP(Started).OP(Quit).OP(Bought).OP(Say).OP(Volume).OP(Count).OP(Flag).OP(Pick); }
};

// Logs every user-interface event it hears, with its object's name.
struct EventLog : Behaviour {
    void OnPointerEnter(PointerEventData&) { Add("enter"); }
    void OnPointerExit(PointerEventData&) { Add("exit"); }
    void OnPointerDown(PointerEventData&) { Add("down"); }
    void OnPointerUp(PointerEventData&) { Add("up"); }
    void OnPointerClick(PointerEventData&) { Add("click"); }
    void OnSubmit(BaseEventData&) { Add("submit"); }
    void OnSelect(BaseEventData&) { Add("select"); }
    void OnDeselect(BaseEventData&) { Add("deselect"); }
    void Add(const char* what);
    REFLECT(EventLog) {}
};
// Only hears pointer enter and exit.
struct HoverOnly : Behaviour {
    void OnPointerEnter(PointerEventData&);
    void OnPointerExit(PointerEventData&);
    REFLECT(HoverOnly) {}
};
// Only hears clicks.
struct ClickOnly : Behaviour {
    void OnPointerClick(PointerEventData&);
    REFLECT(ClickOnly) {}
};

std::vector<std::string>& Events();

std::string Fixture(const std::string& name);
// A mouse press and release at a point, a frame each (or with a move between).
void Press(World& w, float x, float y);
void Release(World& w, float x, float y);
void Click(World& w, float x, float y);

}  // namespace uitest
