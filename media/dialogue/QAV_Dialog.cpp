/*
 * Runs one character's conversation on its panel, driven by the process-wide dialogue runtime.
 * StartDialog ends whatever conversation is active, picks the dialogue, subscribes and begins;
 * from then on the runtime's events call UpdateUI for each node and End at the finish. Update
 * moves non-player lines on by a countdown, while player nodes wait for SelectChoiceAndGoToNext.
 * The talking flag guards these handlers, so a panel ignores conversations it did not begin.
 */
#include "media/dialogue/QAV_Dialog.h"

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/EventSystem.h"

namespace park {

REGISTER(QAV_Dialog);

void QAV_Dialog::Start() {
    // The countdown's restart value is taken once: DialogTime itself runs down while a line shows.
    if (DialogTime <= 0) {
        Log::Errorf("QAV_Dialog on '{}': DialogTime {} is not positive; 2 seconds are used", entity().Path(),
                    DialogTime);
        DialogTime = 2;
    }
    DialogRemain = DialogTime;
    StartUp();
}

void QAV_Dialog::StartUp() {
    DialogHolder = GetComponent<DialogueHolder>();
    WipeAll();
}

void QAV_Dialog::Update() {
    if (!talking || !Dialogue::IsActive()) return;
    PnjTextBox->SetActive(true);
    if (Dialogue::Current().isPlayer) return;
    // With 2 seconds and frames of 0.5, the countdown reads 1.5, 1, 0.5, 0 and then -0.5; only
    // that fifth frame is below zero, so it refills the countdown and moves on.
    DialogTime -= Time::DeltaTime();
    if (DialogTime < 0) {
        DialogTime = DialogRemain;
        Dialogue::Next();
    }
}

void QAV_Dialog::OnDisable() {
    Unsubscribe();
    talking = false;
}

void QAV_Dialog::StartDialog() {
    StartUp();
    // An earlier conversation may have stopped in the middle of a line, so the countdown is
    // refilled here.
    DialogTime = DialogRemain;
    // The old conversation (ours or another character's) ends before we listen, so its end
    // reaches only its own panel.
    Dialogue::End();
    DialogueHolder& holder = *DialogHolder;
    if (MoneyDialog) {
        int money = Settings::GetInt(MoneyName, 0);
        // With a threshold of 10, money of 10 picks DialogMoneyName and 11 picks
        // DialogNoMoneyName.
        holder.SetDialogue(MinMoneyDialog < money ? DialogNoMoneyName : DialogMoneyName);
    }
    // Listening and the flag both come before Begin, because events raised while it runs would
    // otherwise be missed or ignored. A failed Begin undoes both.
    Subscribe();
    talking = true;
    if (!Dialogue::Begin(holder)) {
        Unsubscribe();
        talking = false;
        return;
    }
    // A dialogue that ended while beginning leaves no panel up.
    if (talking) DialogBox->SetActive(true);
}

void QAV_Dialog::SelectChoiceAndGoToNext(int playerChoice) {
    if (!talking || !Dialogue::IsActive()) return;
    Dialogue::Current().commentIndex = playerChoice;
    Dialogue::Next();
}

void QAV_Dialog::UpdateUI(DialogueNodeData& node) {
    if (!talking) return;
    WipeAll();
    if (!node.isPlayer) {
        NPC_text->entity().SetActive(true);
        NPC_text->text = node.Comment();
        return;
    }
    for (int i = 0; i < PLAYER_text.Count(); ++i) {
        Text& choice = *PLAYER_text[i];
        Transform* button = choice.transform().Parent();
        if (!button) throw MissingReferenceError("the choice text '" + choice.entity().Path() + "' has no button parent");
        // With 3 buttons and 2 comments, the first two buttons show and the third is hidden.
        // Comments beyond the number of buttons are not shown.
        if (i < int(node.comments.size())) {
            button->entity().SetActive(true);
            choice.text = node.comments[size_t(i)];
        } else {
            button->entity().SetActive(false);
        }
    }
    if (PLAYER_text.Count() > 0 && !node.comments.empty()) {
        if (EventSystem* events = EventSystem::Current())
            events->SetSelectedGameObject(&PLAYER_text[0]->transform().Parent()->entity());
    }
}

void QAV_Dialog::End(DialogueNodeData&) {
    if (!talking) return;
    // Done before the Dialogue::End call below, so that an end event raised by it cannot enter
    // this method's body again.
    Unsubscribe();
    talking = false;
    // The runtime has already cleared its state; a dialogue begun meanwhile by someone else is theirs.
    if (Dialogue::IsActive() && Dialogue::CurrentHolder() == DialogHolder.Get()) Dialogue::End();
    DialogBox->SetActive(false);
    WipeAll();
}

void QAV_Dialog::WipeAll() {
    NPC_text->entity().SetActive(false);
    for (int i = 0; i < PLAYER_text.Count(); ++i) {
        Transform* button = PLAYER_text[i]->transform().Parent();
        if (button) button->entity().SetActive(false);
    }
}

void QAV_Dialog::Subscribe() {
    // A listener id of 0 means not subscribed, so a repeated call adds no second listener and a
    // node is not handled twice.
    if (!nodeListener) nodeListener = Dialogue::NodeChanged().Add([this](DialogueNodeData& n) { UpdateUI(n); }, this);
    if (!endListener) endListener = Dialogue::Ended().Add([this](DialogueNodeData& n) { End(n); }, this);
}

void QAV_Dialog::Unsubscribe() {
    if (nodeListener) Dialogue::NodeChanged().Remove(nodeListener);
    if (endListener) Dialogue::Ended().Remove(endListener);
    nodeListener = endListener = 0;
}

}  // namespace park
