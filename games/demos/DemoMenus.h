/*
 * Declares four scene behaviours whose operations are published by name through REFLECT, so a
 * renamed method has to be renamed in the messages that call it. They keep their state in plain
 * fields, nearly all published too, with one static toggle shared by the windows. Start prepares
 * each of them: menu choices, load timer, player set-up or widget values.
 */
#pragma once
// Receivers of the gaze buttons' messages in the demo scenes: the demo menu and its pages, the
// level manager's delayed loads, the window toggle that freezes the player while a window is
// open, and the panel that drives the time-of-day sky.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/TimeOfDaySky.h"
#include "engine/ui/Selectable.h"
#include "games/demos/CharacterControllers.h"

namespace park {
using namespace engine;

// Every operation is reached by message name from a zapper action.
class ZUB_DemoMenu : public Behaviour {
public:
    // The order is fixed, as pages are fetched by position. An empty slot is skipped with a
    // warning when its page is asked for.
    List<Ref<Entity>> Menus;  // main, options, difficulty
    // The first three hold 1 for on and 0 for off; difficulty runs from 0 (easy) to 3 (insane).
    // Start fills the list, so operations that write to it must come later.
    List<int> currentMenuChoices;  // sound effects, music, auto-aim, difficulty

    void Start();

    void activateMenu(List<Ref<Entity>>& menus);
    void openMenu(Entity* menu);
    void closeMenu(Entity* menu);
    void loadOptionsMenu();
    void closeOptionsMenu();
    void loadDifficultyMenu();
    void closeDifficultyMenu();
    void closeAllMenus();
    void playGame();
    void quitGame();
    void saveAndClose();
    void showAboutScreen();
    void setDifficultyToEasy();
    void setDifficultyToTough();
    void setDifficultyToChallenging();
    void setDifficultyToInsane();
    // A value outside the page's buttons is still stored; it only marks no button.
    void setDifficulty(int x);
    void resetActivationFor(Entity* go);
    void setActivationFor(Entity* go);
    void turnSFXOff();
    void turnSFXOn();
    void turnMusicOff();
    void turnMusicOn();
    void turnAutoAimOn();
    void turnAutoAimOff();

    // Methods that take entities or a list are left out of the published operations; other methods
    // here call them.
    REFLECT(ZUB_DemoMenu) {
        c.FIELD(Menus)
            .FIELD(currentMenuChoices)
            .OP(loadOptionsMenu)
            .OP(closeOptionsMenu)
            .OP(loadDifficultyMenu)
            .OP(closeDifficultyMenu)
            .OP(closeAllMenus)
            .OP(playGame)
            .OP(quitGame)
            .OP(saveAndClose)
            .OP(showAboutScreen)
            .OP(setDifficultyToEasy)
            .OP(setDifficultyToTough)
            .OP(setDifficultyToChallenging)
            .OP(setDifficultyToInsane)
            .OP(setDifficulty)
            .OP(turnSFXOff)
            .OP(turnSFXOn)
            .OP(turnMusicOff)
            .OP(turnMusicOn)
            .OP(turnAutoAimOn)
            .OP(turnAutoAimOff);
    }

private:
    Entity* Page(int index);
    void Choose(int index, int value, const char* line);
};

class ZUB_LevelManager : public Behaviour {
public:
    // Seconds. Copied into newTime at start and after each countdown, so a change made during one
    // applies to the next.
    float levelLoadWaitTime = 2;
    // True only while a countdown runs; FixedUpdate does nothing otherwise.
    bool canCheckTime = false;
    float newTime = 0;
    // A position in the build list, checked against its length only when the countdown ends.
    int levelToLoad = 0;

    void Start();
    void FixedUpdate();
    void checkTime();
    // These numbers are build list positions, so reordering the scenes changes what each button
    // loads.
    void loadMain() { Choose(0); }
    void loadLevel1() { Choose(1); }
    void loadLevel2() { Choose(2); }
    void loadLevel3() { Choose(3); }
    void loadLevel4() { Choose(4); }
    void loadLevel5() { Choose(5); }
    void loadLevel6() { Choose(6); }
    void loadLevel7() { Choose(7); }
    void loadLevel8() { Choose(8); }
    void loadLevel9() { Choose(9); }
    void loadLevel10() { Choose(10); }
    void loadLevel11() { Choose(11); }
    void loadURL();
    void loadURL2();
    void loadURL3();

    REFLECT(ZUB_LevelManager) {
        c.FIELD(levelLoadWaitTime)
            .FIELD(canCheckTime)
            .FIELD(newTime)
            .FIELD(levelToLoad)
            .OP(loadMain)
            .OP(loadLevel1)
            .OP(loadLevel2)
            .OP(loadLevel3)
            .OP(loadLevel4)
            .OP(loadLevel5)
            .OP(loadLevel6)
            .OP(loadLevel7)
            .OP(loadLevel8)
            .OP(loadLevel9)
            .OP(loadLevel10)
            .OP(loadLevel11)
            .OP(loadURL)
            .OP(loadURL2)
            .OP(loadURL3);
    }

private:
    void Choose(int level);
    void Open(const char* url);
};

class ZUB_HideShowWindow : public Behaviour {
public:
    // Start accepts it unset, but opening or closing a window uses it directly, so it must be set
    // by then.
    Ref<Entity> windowToShowOrHide;
    bool isOpen = false;  // as at start; never changed after
    // Shared by every window and kept across scene loads.
    static Ref<ZUB_ToggleCharacterController> tcc;

    void Start();
    void doWindow();
    // Opening and closing go by the shared toggle's isEnabled, so a change made to it elsewhere
    // also decides whether these act.
    void openWindow();
    void closeWindow();

    REFLECT(ZUB_HideShowWindow) {
        c.FIELD(windowToShowOrHide).FIELD(isOpen).OP(doWindow).OP(openWindow).OP(closeWindow);
    }
};

// The time-of-day panel; G shows and hides it.
class Example_UI_Manager : public Behaviour {
public:
    // When null, the widgets are neither filled nor read.
    Ref<TimeOfDaySky> TOD_Manager;
    Ref<Entity> UIObject;
    // Each widget may be left unset; the sky value it would drive then keeps its own course.
    Ref<Slider> worldLongitude;
    Ref<Toggle> playTime;
    Ref<Slider> dayInSeconds;
    // Shows the sky's time while it plays and sets it while it is stopped.
    Ref<Slider> timeLine;
    // Applied to UIObject every frame, so switching that object directly lasts only until the next
    // Update.
    bool enableUI = true;

    void Start();
    void Update();

    REFLECT(Example_UI_Manager) {
        c.FIELD(TOD_Manager)
            .FIELD(UIObject)
            .FIELD(worldLongitude)
            .FIELD(playTime)
            .FIELD(dayInSeconds)
            .FIELD(timeLine)
            .FIELD(enableUI);
    }
};

}  // namespace park
