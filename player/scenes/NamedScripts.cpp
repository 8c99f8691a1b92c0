/*
 * A click on Button2016 sends one "Execute" message to the button's own entity for each listed
 * script, in list order, with the name of that script's entity as the argument. The receivers
 * compare this name with their own entity's name and do nothing when it differs.
 */
#include "player/scenes/NamedScripts.h"

#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"

namespace park {

REGISTER(Button2016);
REGISTER(HideObject);
REGISTER(ShowObjects);
REGISTER(ShowHideObject);
REGISTER(OpenWebsite);
REGISTER(Quit);
REGISTER(DestroyMe);
REGISTER(LoadLevel);

void Button2016::OnClick() { NonChronology(); }

void Button2016::NonChronology() {
    for (size_t i = 0; i < scriptToRun.size(); ++i)
        entity().SendMessage("Execute", scriptToRun[i]->entity().name);
}

// The match is exact, case included: an entity named "Door" does not answer to "door".
bool IsActor(const Component& script, const std::string& actorName) { return actorName == script.entity().name; }

void HideObject::Execute(std::string actorName) {
    if (!IsActor(*this, actorName)) return;
    for (auto& o : objectToHide) o->SetActive(false);
}

void ShowObjects::Execute(std::string actorName) {
    if (!IsActor(*this, actorName)) return;
    for (auto& o : objectToShow) o->SetActive(true);
}

void ShowHideObject::Execute(std::string actorName) {
    if (!IsActor(*this, actorName)) return;
    // The flag picks the direction, not the objects' own state, so the whole list ends up alike
    // even if something else has switched one of them meanwhile.
    if (hidden) {
        hidden = false;
        for (auto& o : objectToShowHide) o->SetActive(true);
    } else {
        hidden = true;
        for (auto& o : objectToShowHide) o->SetActive(false);
    }
}

void OpenWebsite::Execute(std::string actorName) {
    if (IsActor(*this, actorName)) Application::OpenURL(websiteURL);
}

void Quit::Execute(std::string actorName) {
    if (IsActor(*this, actorName)) Application::Quit();
}

void DestroyMe::Execute(std::string actorName) {
    if (IsActor(*this, actorName)) StartRoutine(DestroyLater(), "DestroyLater");
}

Routine DestroyMe::DestroyLater() {
    // Execute does not wait for this; the object lives on until DestroyDelay has passed.
    co_await Wait{DestroyDelay};
    Destroy(&entity());
}

void LoadLevel::Execute(std::string actorName) {
    if (IsActor(*this, actorName)) World::Current().Scenes().LoadScene(levelName);
}

}  // namespace park
