/*
 * Polls newText once a frame, moves it into the text mesh and picks the font size from the line's
 * age.
 */
#include "media/head/SubtitleScript.h"

#include "engine/reflect/Register.h"

namespace park {

REGISTER(SubtitleScript);

void SubtitleScript::Start() { subtitleTextMesh = GetComponent<TextMesh>(); }

void SubtitleScript::Update() {
    float now = Time::SinceStart();
    if (!newText.empty()) {
        subtitleTextMesh->text = newText;
        newText.clear();
        lastNewTextTime = now;
    }
    float e = now - lastNewTextTime;
    TextMesh& mesh = *subtitleTextMesh;
    // Ages are tested in rising order: at 0.11 s the first test fails and the second gives 17.
    if (e < 0.1f) mesh.fontSize = 18;
    else if (e < 0.12f) mesh.fontSize = 17;
    else if (e < 0.15f) mesh.fontSize = 16;
    else if (e < 0.17f) mesh.fontSize = 15;
    else if (e < showTextSeconds) mesh.fontSize = 14;
    else mesh.text.clear();
}

}  // namespace park
