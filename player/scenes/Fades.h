#pragma once
// Fades of a covering object's opacity, on the renderer's own copy of its material so that
// objects sharing the material keep theirs.
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Fades the cover out: the scene behind it appears.
class fade_quon : public Behaviour {
public:
    int fadeSpeed = 3;  // seconds per full unit of opacity; 0 counts as 1
    bool isDone = false;
    Color matCol;
    Color newColor;
    float alfa = 0;

    void Start();
    void Update();
    REFLECT(fade_quon) { c.FIELD(fadeSpeed).FIELD(isDone).FIELD(matCol).FIELD(newColor).FIELD(alfa); }
};

// Fades the cover in: the scene disappears behind it.
class fade_out_quon : public Behaviour {
public:
    int fadeSpeed = 3;
    bool isDone = false;
    Color matCol;
    Color newColor;
    float alfa = 0;

    void Start();
    void Update();
    REFLECT(fade_out_quon) { c.FIELD(fadeSpeed).FIELD(isDone).FIELD(matCol).FIELD(newColor).FIELD(alfa); }
};

}  // namespace park
