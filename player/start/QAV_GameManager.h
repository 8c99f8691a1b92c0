#pragma once
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace park {
using namespace engine;

// The park's money display: seeds the stored amount once and shows it every frame.
class QAV_GameManager : public Behaviour {
public:
    std::string MoneyName = "MyMoney";
    int StartMoney = 5;  // given when the key does not exist yet
    Ref<Text> MoneyCounter;

    void Start();
    void Update();
    REFLECT(QAV_GameManager) { c.FIELD(MoneyName).FIELD(StartMoney).FIELD(MoneyCounter); }
};

}  // namespace park
