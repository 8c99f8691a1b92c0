#pragma once
// One line of subtitle in a 3D text mesh: it pops in large, settles at size 14 and goes after
// `showTextSeconds`.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"

namespace park {
using namespace engine;

class SubtitleScript : public Behaviour {
public:
    std::string newText;  // a request: the next line; emptied once taken
    float showTextSeconds = 3;
    float lastNewTextTime = 0;
    Ref<TextMesh> subtitleTextMesh;

    void Start();
    void Update();

    REFLECT(SubtitleScript) {
        c.FIELD(newText).FIELD(showTextSeconds).FIELD(lastNewTextTime).FIELD(subtitleTextMesh);
    }
};

}  // namespace park
