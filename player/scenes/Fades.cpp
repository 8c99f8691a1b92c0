/*
 * Both behaviours move the material's alpha a little each frame from its present value, one down
 * to 0 and the other up to 1, and then stop through isDone. Red, green and blue stay as Start read
 * them, so Start has to run before Update.
 */
#include "player/scenes/Fades.h"

#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(fade_quon);
REGISTER(fade_out_quon);

namespace {
engine::Material& OwnMaterial(Behaviour& b) {
    auto* r = b.GetComponent<Renderer>();
    if (!r) throw MissingReferenceError("there is no Renderer on '" + b.entity().Path() + "'");
    return *r->GetMaterial();
}
float Seconds(int fadeSpeed) { return float(fadeSpeed == 0 ? 1 : fadeSpeed); }
}  // namespace

void fade_quon::Start() { matCol = OwnMaterial(*this).color(); }

void fade_quon::Update() {
    if (isDone) return;
    engine::Material& m = OwnMaterial(*this);
    // With fadeSpeed 3, a frame of 0.03 seconds takes off 0.01, so an opaque cover is gone after
    // about 3 seconds.
    alfa = m.color().a - Time::DeltaTime() / Seconds(fadeSpeed);
    newColor = Color(matCol.r, matCol.g, matCol.b, alfa);
    m.SetColor("_Color", newColor);
    isDone = alfa <= 0;
}

void fade_out_quon::Start() {
    engine::Material& m = OwnMaterial(*this);
    matCol = m.color();
    // Update adds to the alpha it finds, so the cover has to begin fully transparent.
    m.SetColorMain(Color(matCol.r, matCol.g, matCol.b, 0));
}

void fade_out_quon::Update() {
    if (isDone) return;
    engine::Material& m = OwnMaterial(*this);
    alfa = m.color().a + Time::DeltaTime() / Seconds(fadeSpeed);
    newColor = Color(matCol.r, matCol.g, matCol.b, alfa);
    m.SetColor("_Color", newColor);
    isDone = alfa >= 1;
}

}  // namespace park
