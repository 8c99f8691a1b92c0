// The commands of the language for the user interface: UI buttons and the immediate GUI.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/runner/Commands.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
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
