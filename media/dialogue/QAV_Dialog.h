#pragma once
// The conversation panel of a park character: non-player lines advance by themselves, the
// player's choices appear on buttons, and the dialogue may be picked by the user's money.
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/services/Dialogue.h"
#include "engine/ui/Graphic.h"

namespace park {
using namespace engine;

class QAV_Dialog : public Behaviour {
public:
    Ref<Text> NPC_text;
    List<Ref<Text>> PLAYER_text;  // each inside its button object
    Ref<Entity> DialogBox;
    Ref<Entity> PnjTextBox;
    float DialogTime = 2;  // the running countdown of a non-player line
    bool MoneyDialog = false;
    std::string MoneyName = "MyMoney";
    int MinMoneyDialog = 0;
    std::string DialogMoneyName;    // money at or below the threshold
    std::string DialogNoMoneyName;  // money above it
    float DialogRemain = 2;         // what the countdown starts from again
    Ref<DialogueHolder> DialogHolder;

    void Start();
    void Update();
    void OnDisable();

    void StartDialog();
    void SelectChoiceAndGoToNext(int playerChoice);
    void UpdateUI(DialogueNodeData& node);
    void End(DialogueNodeData& node);
    void WipeAll();

    bool Talking() const { return talking; }

    REFLECT(QAV_Dialog) {
        c.FIELD(NPC_text)
            .FIELD(PLAYER_text)
            .FIELD(DialogBox)
            .FIELD(PnjTextBox)
            .FIELD(DialogTime)
            .FIELD(MoneyDialog)
            .FIELD(MoneyName)
            .FIELD(MinMoneyDialog)
            .FIELD(DialogMoneyName)
            .FIELD(DialogNoMoneyName)
            .FIELD(DialogRemain)
            .FIELD(DialogHolder)
            .OP(StartDialog)
            .OP(SelectChoiceAndGoToNext)
            .OP(WipeAll);
    }

private:
    void Subscribe();
    void Unsubscribe();
    void StartUp();

    // Only the conversation this panel began is its own: the runtime's dialogue is process-wide.
    bool talking = false;
    uint64_t nodeListener = 0;
    uint64_t endListener = 0;
};

}  // namespace park
