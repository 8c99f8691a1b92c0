#pragma once
// Keyboard-and-mouse third-person character: turns with "Mouse X", moves by its movement state
// and tells its animator the state through the integer "Estado".
#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class ControladorDePersonagem : public Behaviour {
public:
    // 0 idle, 1 walk forward, 2 run forward, 3 walk backward, 4 step right, 5 step left.
    int estado = 0;
    bool mirando = false;  // aiming: right mouse button held
    float velocidadeDeGiro = 4;  // degrees of turn per unit of "Mouse X"
    float horizontal = 0;  // heading in degrees
    Ref<Animator> animacao;
    bool bloqueiaControle = false;  // no state changes, the cursor left alone; the last motion goes on

    void Start();
    void Update();
    // Reads this frame's input into `estado` and `mirando`.
    void Controle();
    void MovePersonagem();
    void Anima_Personagem();
    bool RetornaMirando() { return mirando; }

    // Local motion per second of each movement state.
    static Vector3 MotionOf(int estado);

    REFLECT(ControladorDePersonagem) {
        c.FIELD(estado).FIELD(mirando).FIELD(velocidadeDeGiro).FIELD(horizontal).FIELD(animacao)
            .FIELD(bloqueiaControle);
        c.OP(Controle).OP(MovePersonagem).OP(Anima_Personagem).OP(RetornaMirando);
    }
};

}  // namespace park
