#pragma once
// What the three third-person controllers share (ControladorDePersonagem, CrocoAnimController,
// Crocodile_Controller): each keeps its own fields under the same names, these do the work.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace park::personagem {
using namespace engine;

// Local motion per second of each movement state: 0 idle, 1 walk forward, 2 run forward,
// 3 walk backward, 4 step right, 5 step left.
inline Vector3 MotionOf(int estado) {
    switch (estado) {
        case 1: return Vector3(0, 0, 3);
        case 2: return Vector3(0, 0, 5);
        case 3: return Vector3(0, 0, -1);
        case 4: return Vector3(1, 0, 0);
        case 5: return Vector3(-1, 0, 0);
        default: return Vector3(0, 0, 0);
    }
}

template <class C>
void Start(C& c) {
    c.estado = 0;
    c.mirando = false;
    c.bloqueiaControle = false;
    c.horizontal = c.transform().EulerAngles().y;
    c.animacao = c.entity().template GetComponentInChildren<Animator>();
}

template <class C>
void Controle(C& c) {
    using namespace Input;
    int& estado = c.estado;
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
        c.mirando = false;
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
        c.mirando = true;
        if (estado == 2) estado = 1;
    }
    if (GetMouseButtonUp(1)) c.mirando = false;
}

template <class C>
void MovePersonagem(C& c) {
    c.horizontal = std::fmod(c.horizontal + Input::GetAxis("Mouse X") * c.velocidadeDeGiro, 360.0f);
    // The character always stands upright, whatever its parent does.
    c.transform().SetRotation(Quaternion::AngleAxis(c.horizontal, Vector3::Up()));
    c.transform().Translate(MotionOf(c.estado) * Time::DeltaTime(), Space::Self);
}

template <class C>
void Anima_Personagem(C& c) {
    c.animacao->SetInteger("Estado", c.estado);
}

// Steps 1 to 3 of a frame; the crocodile's camera follows in its own Update.
template <class C>
void Update(C& c) {
    if (!c.bloqueiaControle) {
        CursorState::SetLockState(CursorLockMode::Locked);
        CursorState::SetVisible(false);
        c.Controle();
    }
    c.MovePersonagem();
    c.Anima_Personagem();
}

}  // namespace park::personagem
