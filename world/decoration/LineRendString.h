#pragma once
// A bow string in two halves: each line runs from its own object to the nock, and the nock
// follows the end of the nocked arrow while `followArrow` is set.
#include "engine/core/Entity.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"

namespace park {
using namespace engine;

class LineRendString : public Behaviour {
public:
    Ref<LineRenderer> str1;  // the upper half
    Ref<LineRenderer> str2;  // the lower half
    Ref<Transform> refT;     // the nock, where the halves meet
    Ref<Transform> arrowEndT;
    Ref<Behaviour> bowScript;  // the bow, for the scene data; not read here
    bool followArrow = true;

    void FixedUpdate();

    REFLECT(LineRendString) {
        c.FIELD(str1).FIELD(str2).FIELD(refT).FIELD(arrowEndT).FIELD(bowScript).FIELD(followArrow);
    }
};

}  // namespace park
