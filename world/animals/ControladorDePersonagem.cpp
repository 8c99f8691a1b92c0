#include "world/animals/ControladorDePersonagem.h"

#include "engine/reflect/Register.h"
#include "world/animals/PersonagemControls.h"

namespace park {

REGISTER(ControladorDePersonagem);

Vector3 ControladorDePersonagem::MotionOf(int e) { return personagem::MotionOf(e); }
void ControladorDePersonagem::Start() { personagem::Start(*this); }
void ControladorDePersonagem::Update() { personagem::Update(*this); }
void ControladorDePersonagem::Controle() { personagem::Controle(*this); }
void ControladorDePersonagem::MovePersonagem() { personagem::MovePersonagem(*this); }
void ControladorDePersonagem::Anima_Personagem() { personagem::Anima_Personagem(*this); }

}  // namespace park
