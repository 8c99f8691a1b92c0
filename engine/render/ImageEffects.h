#pragma once
// Image effects: components on a camera that the renderer draws as passes over the camera's
// finished picture, in the order they sit on the camera.
#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"

namespace engine {

// A soft coloured glow from the picture's edges (the park's "drunk" toggle switches it).
class CameraAura : public Behaviour {
public:
    float intensity = 1;  // 0: no effect; 1: the edges take the colour fully
    Color color{1, 1, 1, 1};
    REFLECT(CameraAura) { c.FIELD(intensity).FIELD(color); }
};

// Bright parts of the picture bleed light into their surroundings.
class Bloom : public Behaviour {
public:
    float threshold = 0.8f;  // brightness (0-1) above which a pixel glows
    float intensity = 1;
    float radius = 6;  // pixels of the picture the glow reaches
    REFLECT(Bloom) { c.FIELD(threshold).FIELD(intensity).FIELD(radius); }
};

// A drawn look: dark edges where depth or colour jumps, colours posterised into a few levels.
class CartoonEffect : public Behaviour {
public:
    float edgeThreshold = 0.2f;  // colour difference that makes an edge
    int levels = 4;              // colour steps per channel
    float edgeWidth = 1;         // pixels
    Color edgeColor{0, 0, 0, 1};
    // Screen height at which `edgeWidth` holds; once initialised, the edges keep their share of
    // the picture as the screen changes. 0: the same pixels at every size.
    float referenceHeight = 0;

    // Takes the current `edgeWidth` as the width at `referenceHeight`.
    void Initialise();
    // Follows the screen: called every frame by whoever initialised it.
    void UpdateParameters();
    bool Initialised() const { return baseEdgeWidth_ >= 0; }

    REFLECT(CartoonEffect) {
        c.FIELD(edgeThreshold).FIELD(levels).FIELD(edgeWidth).FIELD(edgeColor).FIELD(referenceHeight);
        c.OP(Initialise).OP(UpdateParameters);
    }

private:
    float baseEdgeWidth_ = -1;
};

}  // namespace engine
