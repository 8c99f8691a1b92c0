/*
 * Checks the lookup between key names and key codes in both directions. KeyFromName takes several
 * spellings of one key and answers None for text it does not know, while KeyName gives a single
 * spelling that has to read back as the same code. The numbers are pinned too, because an input
 * map may hold a bare code instead of a name.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

TEST(KeyNames, NamesReadAsTheirCodes) {
    // Case, spaces and underscores inside a name do not matter, yet " " and "_" alone are keys
    // themselves. "return" and "enter" are different keys, the second being the keypad's. Numbered
    // buttons end at mouse 6 and joystick button 19; one past either gives None.
    struct Case {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"e", KeyCode::E},
        {"E", KeyCode::E},
        {"space", KeyCode::Space},
        {" ", KeyCode::Space},
        {"left shift", KeyCode::LeftShift},
        {"LeftShift", KeyCode::LeftShift},
        {"left_shift", KeyCode::LeftShift},
        {"right ctrl", KeyCode::RightControl},
        {"left control", KeyCode::LeftControl},
        {"up", KeyCode::UpArrow},
        {"UpArrow", KeyCode::UpArrow},
        {"escape", KeyCode::Escape},
        {"esc", KeyCode::Escape},
        {"return", KeyCode::Return},
        {"enter", KeyCode::KeypadEnter},
        {"[5]", KeyCode::Keypad5},
        {"keypad5", KeyCode::Keypad5},
        {"3", KeyCode::Alpha3},
        {"Alpha3", KeyCode::Alpha3},
        {"f1", KeyCode::F1},
        {"F12", KeyCode::F12},
        {"page down", KeyCode::PageDown},
        {"_", KeyCode::Underscore},
        {"/", KeyCode::Slash},
        {"mouse 0", KeyCode::Mouse0},
        {"mouse 6", KeyCode::Mouse6},
        {"joystick button 0", KeyCode::JoystickButton0},
        {"joystick button 19", KeyCode::JoystickButton19},
        {"", KeyCode::None},
        {"mouse 7", KeyCode::None},
        {"joystick button 20", KeyCode::None},
        {"shft", KeyCode::None},
        {"ee", KeyCode::None},
        {"~", KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << "'" << c.name << "'";
}

TEST(KeyNames, CodesFollowTheNumericTable) {
    EXPECT_EQ(int(KeyCode::E), 101);
    EXPECT_EQ(int(KeyCode::Mouse0), 323);
    EXPECT_EQ(int(KeyCode::JoystickButton0), 330);
    EXPECT_EQ(int(KeyCode::F15), 296);
    EXPECT_EQ(int(KeyCode::KeypadEnter), 271);
    EXPECT_EQ(int(KeyCode::Menu), 319);
}

TEST(KeyNames, EveryNamedCodeReadsBackFromItsName) {
    int named = 0;
    for (int c = 1; c < kKeyCodeCount; ++c) {
        std::string n = Input::KeyName(KeyCode(c));
        if (n == std::to_string(c)) continue;  // no key has this code
        ++named;
        EXPECT_EQ(Input::KeyFromName(n), KeyCode(c)) << n;
    }
    // Keeps the loop from passing on nothing, as it would if every code came back as its number
    // and was skipped.
    EXPECT_GT(named, 150);
    EXPECT_EQ(Input::KeyName(KeyCode::LeftShift), "left shift");
    EXPECT_EQ(Input::KeyName(KeyCode::None), "none");
}
