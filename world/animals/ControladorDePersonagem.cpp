/*
 * Drives a character from keyboard and mouse, frame by frame. Update first lets Controle turn
 * input into estado, then MovePersonagem turns and moves the transform by that state, and last
 * Anima_Personagem hands the same number to the animator, so motion and animation agree within a
 * frame. While bloqueiaControle is set only the input step is skipped, so the mouse still turns
 * the character.
 */
#include "world/animals/ControladorDePersonagem.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(ControladorDePersonagem);

Vector3 ControladorDePersonagem::MotionOf(int e) {
    switch (e) {
        case 1: return Vector3(0, 0, 3);
        case 2: return Vector3(0, 0, 5);
        case 3: return Vector3(0, 0, -1);
        case 4: return Vector3(1, 0, 0);
        case 5: return Vector3(-1, 0, 0);
        default: return Vector3(0, 0, 0);
    }
}

void ControladorDePersonagem::Start() {
    estado = 0;
    mirando = false;
    bloqueiaControle = false;
    // MovePersonagem overwrites the whole rotation, so the heading must start from the yaw the
    // scene gave or the character would snap round on the first frame.
    horizontal = transform().EulerAngles().y;
    animacao = entity().GetComponentInChildren<Animator>();
}

void ControladorDePersonagem::Update() {
    if (!bloqueiaControle) {
        CursorState::SetLockState(CursorLockMode::Locked);
        CursorState::SetVisible(false);
        Controle();
    }
    MovePersonagem();
    Anima_Personagem();
}

void ControladorDePersonagem::Controle() {
    using namespace Input;
    if (GetButtonDown("Fire1")) estado = 1;
    estado = GetButton("Fire1") ? 1 : 0;

    if (GetKeyUp("w") && estado == 1) {
        estado = 0;
        if (GetKey("s")) estado = 3;
        if (GetKey("a")) estado = 5;
        if (GetKey("d")) estado = 4;
    }
    if (GetKeyUp("w") && estado == 2) estado = 0;
    if (GetKeyDown(KeyCode::LeftShift) && estado == 1) {
        estado = 2;
        mirando = false;
    }
    if (GetKeyUp(KeyCode::LeftShift) && estado == 2) estado = 1;
    if (GetKeyDown("s")) estado = 3;
    if (GetKeyUp("s") && estado == 3) {
        estado = 0;
        if (GetKey("a")) estado = 5;
        if (GetKey("d")) estado = 4;
        if (GetKey("w")) estado = 1;
    }
    if (GetKeyDown("d")) estado = 4;
    if (GetKeyUp("d") && estado == 4) {
        estado = 0;
        if (GetKey("s")) estado = 3;
        if (GetKey("a")) estado = 5;
        if (GetKey("w")) estado = 1;
    }
    if (GetKeyDown("a")) estado = 5;
    if (GetKeyUp("a") && estado == 5) {
        estado = 0;
        if (GetKey("s")) estado = 3;
        if (GetKey("d")) estado = 4;
        if (GetKey("w")) estado = 1;
    }
    if (GetMouseButtonDown(1)) {
        mirando = true;
        if (estado == 2) estado = 1;
    }
    if (GetMouseButtonUp(1)) mirando = false;
}

void ControladorDePersonagem::MovePersonagem() {
    // fmod keeps the sign of its first operand, so the heading stays between -360 and 360: 350
    // plus 5 units at 4 degrees is 370, stored as 10.
    horizontal = std::fmod(horizontal + Input::GetAxis("Mouse X") * velocidadeDeGiro, 360.0f);
    // The character always stands upright, whatever its parent does.
    transform().SetRotation(Quaternion::AngleAxis(horizontal, Vector3::Up()));
    // The rotation is set first, so this local step follows the new heading. Running for 0.02 s
    // moves 5 * 0.02 = 0.1 forward.
    transform().Translate(MotionOf(estado) * Time::DeltaTime(), Space::Self);
}

void ControladorDePersonagem::Anima_Personagem() { animacao->SetInteger("Estado", estado); }

}  // namespace park
