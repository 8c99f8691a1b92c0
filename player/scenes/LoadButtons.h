#pragma once
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// A menu of one button per clip of an animated figure; a button cross-fades the figure to its clip.
class LoadButtons : public Behaviour {
public:
    Ref<Entity> templateButton;  // a button with a text label on it or below it
    Ref<Entity> avatar;          // carries the Animation whose clips are listed

    void Start();
    void ButtonClicked(std::string anim_name);
    REFLECT(LoadButtons) { c.FIELD(templateButton).FIELD(avatar).OP(ButtonClicked); }

    static constexpr float kRowSpacing = 30;
};

}  // namespace park
