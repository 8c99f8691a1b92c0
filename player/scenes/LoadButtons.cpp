/*
 * Start lists the figure's animation states and makes one copy of the template button for each,
 * stacked downward and labelled with the clip's name. Each copy's click handler keeps its own clip
 * name and passes it to ButtonClicked, which looks the figure up again and cross-fades it.
 */
#include "player/scenes/LoadButtons.h"

#include "engine/reflect/Register.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace park {

REGISTER(LoadButtons);

namespace {
Animation& FigureOf(Entity& avatar) {
    auto* anim = avatar.GetComponent<Animation>();
    if (!anim) throw MissingReferenceError("there is no Animation on '" + avatar.Path() + "'");
    return *anim;
}
}  // namespace

void LoadButtons::Start() {
    Entity& tpl = *templateButton;
    if (auto* rt = tpl.GetComponent<RectTransform>()) rt->UpdateLayout();
    std::vector<AnimationState*> states = FigureOf(*avatar).States();
    int i = 0;
    for (AnimationState* state : states) {
        // Counted before use, so the first copy lies one row below the template: a template at y
        // 200 gives rows at 170, 140 and so on. A copy that could not be made leaves its row
        // empty.
        ++i;
        std::string clipName = state->clip ? state->clip->name : state->name;
        Entity* copy = Instantiate(tpl, tpl.transform().Parent(), true);
        if (!copy) continue;
        copy->name = tpl.name + " " + clipName;  // so that each row can be told apart
        // A fresh copy's rectangle is placed first, so that the move below carries into its layout.
        if (auto* rt = copy->GetComponent<RectTransform>()) rt->UpdateLayout();
        copy->transform().SetPosition(tpl.transform().Position() - Vector3(0, kRowSpacing * float(i), 0));
        if (auto* label = copy->GetComponentInChildren<Text>()) label->text = clipName;
        if (auto* button = copy->GetComponent<Button>())
            button->onClick.AddListener([this, clipName] { ButtonClicked(clipName); }, this);
    }
}

void LoadButtons::ButtonClicked(std::string anim_name) { FigureOf(*avatar).CrossFade(anim_name, 0.3f); }

}  // namespace park
