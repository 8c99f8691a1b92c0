/*
 * Registers the test behaviours, holds the event list they append to and turns mouse positions and
 * button states into World frames. The list is one static shared by the whole process, so entries
 * from an earlier test remain until someone clears it.
 */
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {

REGISTER(UiProbe);
REGISTER(EventLog);
REGISTER(HoverOnly);
REGISTER(ClickOnly);

std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}

void EventLog::Add(const char* what) { Events().push_back(entity().name + ":" + what); }
void HoverOnly::OnPointerEnter(PointerEventData&) { Events().push_back(entity().name + ":enter"); }
void HoverOnly::OnPointerExit(PointerEventData&) { Events().push_back(entity().name + ":exit"); }
void ClickOnly::OnPointerClick(PointerEventData&) { Events().push_back(entity().name + ":click"); }

std::string Fixture(const std::string& name) { return std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/ui/" + name; }

void Press(World& w, float x, float y) {
    auto& in = w.Get<InputSystem>();
    // Position and button change before the same step, so the press counts at the new point.
    in.SetMousePosition({x, y});
    in.SetMouseButton(0, true);
    w.Step();
}

void Release(World& w, float x, float y) {
    auto& in = w.Get<InputSystem>();
    in.SetMousePosition({x, y});
    in.SetMouseButton(0, false);
    w.Step();
}

void Click(World& w, float x, float y) {
    Press(w, x, y);
    Release(w, x, y);
}

}  // namespace uitest
