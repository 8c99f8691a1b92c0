/*
 * Each physics step moves the nock first and draws both lines second, so the two halves meet at
 * its new position.
 */
#include "world/decoration/LineRendString.h"

#include "engine/reflect/Register.h"

namespace park {

REGISTER(LineRendString);

void LineRendString::FixedUpdate() {
    if (followArrow) refT->SetPosition(arrowEndT->Position());
    str1->SetPosition(0, str1->transform().Position());
    str1->SetPosition(1, refT->Position());
    str2->SetPosition(0, str2->transform().Position());
    str2->SetPosition(1, refT->Position());
}

}  // namespace park
