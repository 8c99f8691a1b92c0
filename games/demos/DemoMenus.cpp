/*
 * Carries out what the demo scenes' buttons ask for. The menu swaps pages by activating their
 * children, then re-arms the buttons concerned so they can fire again. The level manager turns a
 * choice into a countdown that its physics step runs down before loading. Windows use the shared
 * character toggle both to freeze the player and to tell whether a window is open. The sky panel
 * copies the sky into its widgets once, then writes the widgets back every frame.
 */
#include "games/demos/DemoMenus.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "games/demos/Zapper.h"

namespace park {

REGISTER(ZUB_DemoMenu);
REGISTER(ZUB_LevelManager);
REGISTER(ZUB_HideShowWindow);
REGISTER(Example_UI_Manager);

Ref<ZUB_ToggleCharacterController> ZUB_HideShowWindow::tcc;

namespace {
constexpr const char* kNoObject =
    "Try checking your reference that you're passing into this function 'resetActivationFor'. Needs to find a "
    "specific game object.";
constexpr int kMain = 0, kOptions = 1, kDifficulty = 2;

// Returns a separate list, so callers can switch children while walking it or pick one by index.
std::vector<Entity*> Children(Entity& e) {
    std::vector<Entity*> out;
    for (Transform* t : e.transform().Children()) out.push_back(&t->entity());
    return out;
}
}  // namespace

void ZUB_DemoMenu::Start() {
    // Sound effects and music on, auto-aim off, difficulty 1 (Tough). The values are appended, so
    // their indexes hold only if the list was empty before.
    for (int v : {1, 1, 0, 1}) currentMenuChoices.push_back(v);
    activateMenu(Menus);
}

Entity* ZUB_DemoMenu::Page(int index) {
    // Only the upper end is tested; index must not be negative, and callers pass the constants
    // above. The null result is accepted by openMenu and closeMenu.
    if (index < int(Menus.size()) && Menus[index]) return Menus[index].Get();
    Log::Warningf("ZUB_DemoMenu on '{}': Menus has no page {}; skipped", entity().Path(), index);
    return nullptr;
}

// Shows the main page's children and hides those of the others. Pages are told apart by name, so
// another page named like the main one would be shown as well. With no main page, every listed
// page's children are hidden.
void ZUB_DemoMenu::activateMenu(List<Ref<Entity>>& menus) {
    Entity* main = menus.empty() ? nullptr : menus[0].Get();
    for (Ref<Entity>& page : menus) {
        if (!page) continue;
        for (Entity* child : Children(*page)) {
            bool underMain = main && child->transform().Parent()->entity().name == main->name;
            if (underMain && !child->ActiveInHierarchy()) child->SetActive(true);
            else if (!underMain && child->ActiveInHierarchy()) child->SetActive(false);
        }
    }
}

// The page entity itself isn't touched, here or in closeMenu; only its direct children are
// switched.
void ZUB_DemoMenu::openMenu(Entity* menu) {
    if (!menu) return;
    for (Entity* child : Children(*menu))
        if (!child->ActiveInHierarchy()) child->SetActive(true);
}

void ZUB_DemoMenu::closeMenu(Entity* menu) {
    if (!menu) return;
    for (Entity* child : Children(*menu))
        if (child->ActiveInHierarchy()) child->SetActive(false);
}

void ZUB_DemoMenu::loadOptionsMenu() {
    openMenu(Page(kOptions));
    closeMenu(Page(kMain));
    // Comes after openMenu because Find sees active objects only. It re-arms the way back, which
    // may have been used on an earlier visit.
    resetActivationFor(Find("menuItems_OptionsMenuBackToMainBtn"));
}

void ZUB_DemoMenu::closeOptionsMenu() {
    closeMenu(Page(kOptions));
    openMenu(Page(kMain));
    // Re-arms the button that led to the options, now that the main page shows again.
    resetActivationFor(Find("menuItems_Options"));
}

void ZUB_DemoMenu::loadDifficultyMenu() {
    openMenu(Page(kDifficulty));
    closeMenu(Page(kOptions));
    resetActivationFor(Find("menuItems_BackToOptionsMenuFromDifficultymenu"));
}

void ZUB_DemoMenu::closeDifficultyMenu() {
    closeMenu(Page(kDifficulty));
    openMenu(Page(kOptions));
    // Both buttons sit on the reopened options page: the one that led to difficulty and the one
    // back to main.
    resetActivationFor(Find("menuItems_DifficultyDropDown"));
    resetActivationFor(Find("menuItems_OptionsMenuBackToMainBtn"));
}

void ZUB_DemoMenu::closeAllMenus() {
    for (Ref<Entity>& page : Menus) closeMenu(page.Get());
}

void ZUB_DemoMenu::playGame() {
    Log::Info("PLAY GAME: You can do stuff like load levels/scenes or transport the player to another location");
}
void ZUB_DemoMenu::quitGame() {
    Log::Info("QUIT GAME: You can quit application or quit to main menu from here.");
    closeAllMenus();
}
void ZUB_DemoMenu::saveAndClose() {
    Log::Info("SAVE AND CLOSE: Maybe write the options to some code and load them for next time!");
}
void ZUB_DemoMenu::showAboutScreen() { Log::Info("Show the about screen here please. Right in my face."); }

void ZUB_DemoMenu::setDifficultyToEasy() {
    Log::Info("Difficulty Set To: Easy");
    setDifficulty(0);
}
void ZUB_DemoMenu::setDifficultyToTough() {
    Log::Info("Difficulty Set To: Tough");
    setDifficulty(1);
}
void ZUB_DemoMenu::setDifficultyToChallenging() {
    Log::Info("Difficulty Set To: Challenging");
    setDifficulty(2);
}
void ZUB_DemoMenu::setDifficultyToInsane() {
    Log::Info("Difficulty Set To: Insane!!! OH SNAP!");
    setDifficulty(3);
}

// Child i of the difficulty page must be the button of difficulty i. Going from 1 to 3 turns
// button 1 white and re-arms it, gives button 3 its hover colour and stores 3. Start must have
// run, as slot 3 is read at once.
void ZUB_DemoMenu::setDifficulty(int x) {
    int old = currentMenuChoices[3];
    if (x == old) return;
    // A page missing or short of children has no button to re-arm or mark.
    Entity* page = Page(kDifficulty);
    std::vector<Entity*> buttons = page ? Children(*page) : std::vector<Entity*>{};
    if (old >= 0 && old < int(buttons.size())) {
        resetActivationFor(buttons[old]);
        buttons[old]->tag = "NoTouchButton";
    }
    if (x >= 0 && x < int(buttons.size())) {
        setActivationFor(buttons[x]);
        buttons[x]->tag = "Untagged";
    }
    // Stored even when the page or a button is missing, so the choice doesn't depend on the
    // display.
    currentMenuChoices[3] = x;
}

void ZUB_DemoMenu::resetActivationFor(Entity* go) {
    if (!go) {
        Log::Warning(kNoObject);
        return;
    }
    auto* action = go->GetComponent<ZUB_ZapperAction>();
    // An object without a zapper action is left alone, its sprite colour included.
    if (!action) return;
    action->canActivate = true;
    action->isActivated = false;
    if (auto* sprite = go->GetComponent<SpriteRenderer>()) sprite->color = Color::White();
}

void ZUB_DemoMenu::setActivationFor(Entity* go) {
    if (!go) {
        Log::Warning(kNoObject);
        return;
    }
    auto* action = go->GetComponent<ZUB_ZapperAction>();
    auto* sprite = go->GetComponent<SpriteRenderer>();
    // Marks the chosen button by colour alone; its activation flags stay as they are.
    if (action && sprite) sprite->color = action->newColorOnHover;
}

// Covers the on/off choices in slots 0 to 2. Difficulty has its own method because its buttons
// must be re-marked too.
void ZUB_DemoMenu::Choose(int index, int value, const char* line) {
    Log::Info(line);
    currentMenuChoices[index] = value;
}
void ZUB_DemoMenu::turnSFXOff() { Choose(0, 0, "Turning Sound Off"); }
void ZUB_DemoMenu::turnSFXOn() { Choose(0, 1, "Turning Sound On"); }
void ZUB_DemoMenu::turnMusicOff() { Choose(1, 0, "Turning Sound Off"); }
void ZUB_DemoMenu::turnMusicOn() { Choose(1, 1, "Turning Sound On"); }
void ZUB_DemoMenu::turnAutoAimOn() { Choose(2, 1, "Turning AutoAim On"); }
void ZUB_DemoMenu::turnAutoAimOff() { Choose(2, 0, "Turning AutoAim Off"); }

void ZUB_LevelManager::Start() {
    if (Scene* s = entity().GetScene()) Log::Info(s->Name());
    newTime = levelLoadWaitTime;
    canCheckTime = false;
}

void ZUB_LevelManager::FixedUpdate() {
    if (canCheckTime) checkTime();
}

// newTime isn't reset here, so a second choice during the countdown replaces the level but keeps
// the time already run.
void ZUB_LevelManager::Choose(int level) {
    if (Entity* menu = Find("loadlevelMenu")) menu->SetActive(false);
    levelToLoad = level;
    canCheckTime = true;
}

void ZUB_LevelManager::checkTime() {
    newTime -= Time::DeltaTime();
    Log::Info(fmt::format("Time Until Level Is Loaded: {}", newTime));
    // Zero still waits; the load comes on the first step below it. A wait of 2 s at steps of 0.02
    // s takes about 100 steps.
    if (newTime >= 0) return;
    // The timer is made ready before the range check, so a level that can't be loaded still leaves
    // the manager open to another choice.
    canCheckTime = false;
    newTime = levelLoadWaitTime;
    int count = int(Content::BuildList().size());
    if (levelToLoad < 0 || levelToLoad >= count) {
        Log::Errorf("ZUB_LevelManager on '{}': level {} is not in the build list of {} scenes; nothing loaded",
                    entity().Path(), levelToLoad, count);
        return;
    }
    World::Current().Scenes().LoadScene(levelToLoad);
}

// Leaves levelToLoad and any running countdown as they are.
void ZUB_LevelManager::Open(const char* url) {
    if (Entity* menu = Find("loadlevelMenu")) menu->SetActive(false);
    Application::OpenURL(url);
}
void ZUB_LevelManager::loadURL() { Open("https://play.google.com/store/apps/details?id=org.vrpark.rails"); }
void ZUB_LevelManager::loadURL2() { Open("https://play.google.com/store/apps/details?id=org.vrpark.park"); }
void ZUB_LevelManager::loadURL3() { Open("https://play.google.com/store/apps/details?id=org.vrpark.space"); }

void ZUB_HideShowWindow::Start() {
    isOpen = windowToShowOrHide && windowToShowOrHide->ActiveInHierarchy();
    // Without this holder tcc isn't assigned, and the window methods go by whatever it already
    // refers to.
    Entity* holder = Find("CharacterControllerObject");
    if (!holder) return;
    tcc = holder->GetComponentInChildren<ZUB_ToggleCharacterController>();
    if (!tcc) return;
    // Must precede disablePlayer, which needs the player references and shortens the ray whose
    // length is recorded here. Several windows may call it, since doOnce makes repeats return at
    // once.
    tcc->setupCC();
    if (Find("Intro Screen")) tcc->disablePlayer();
}

void ZUB_HideShowWindow::doWindow() {
    if (isOpen) closeWindow();
    else openWindow();
}

void ZUB_HideShowWindow::closeWindow() {
    ZUB_ToggleCharacterController* toggle = tcc.Get();
    if (!toggle) {
        windowToShowOrHide->SetActive(false);
        return;
    }
    // An enabled player means no window is open, so there is nothing to close. With no toggle at
    // all, the window is simply hidden.
    if (toggle->isEnabled) return;
    windowToShowOrHide->SetActive(false);
    toggle->enablePlayer();
}

void ZUB_HideShowWindow::openWindow() {
    ZUB_ToggleCharacterController* toggle = tcc.Get();
    if (!toggle) {
        windowToShowOrHide->SetActive(true);
        return;
    }
    // A frozen player means a window is already open, so a second one sharing this toggle stays
    // shut until the first closes.
    if (!toggle->isEnabled) return;
    windowToShowOrHide->SetActive(true);
    toggle->disablePlayer();
}

void Example_UI_Manager::Start() {
    TimeOfDaySky* sky = TOD_Manager.Get();
    if (!sky) {
        Log::Warningf("Example_UI_Manager on '{}': no time-of-day sky set; the panel only shows and hides",
                      entity().Path());
        return;
    }
    // Update writes the widgets to the sky every frame, so they must take its values first, or the
    // sky would jump to the widgets' own settings. Setting them without notification keeps their
    // change listeners quiet.
    if (worldLongitude) worldLongitude->SetValueWithoutNotify(sky->worldLongitude);
    if (playTime) playTime->SetIsOnWithoutNotify(sky->playTime);
    if (timeLine) timeLine->SetValueWithoutNotify(sky->timeline);
    if (dayInSeconds) dayInSeconds->SetValueWithoutNotify(sky->dayInSeconds);
}

void Example_UI_Manager::Update() {
    // Handled before the sky is looked up, so the key works without one.
    if (Input::GetKeyDown("g")) enableUI = !enableUI;
    if (UIObject) UIObject->SetActive(enableUI);
    TimeOfDaySky* sky = TOD_Manager.Get();
    if (!sky) return;
    if (worldLongitude) sky->worldLongitude = worldLongitude->Value();
    if (playTime) sky->playTime = playTime->IsOn();
    // Reads the value just taken from the toggle, or the sky's own if there is no toggle. While
    // time plays, the sky moves the timeline slider; while it is stopped, the slider moves the
    // sky.
    if (sky->playTime) {
        if (dayInSeconds) sky->dayInSeconds = dayInSeconds->Value();
        if (timeLine) timeLine->SetValueWithoutNotify(sky->timeline);
    } else if (timeLine) {
        sky->timeline = timeLine->Value();
    }
}

}  // namespace park
