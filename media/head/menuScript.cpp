/*
 * Drives a talking head from two sources, a button press in OnGUI and a timed step in
 * updateForDemo. Both write the face settings on HeadScript, hand a line to SubtitleScript through
 * newText and call mumble for a clip. Update samples the loudness at intervals into
 * lastPlayingVolume, which opens the mouth and also tells the demo whether something still sounds.
 * demoStartTime switches between the two sources: while it differs from DEMO_NOT_STARTED the menu
 * is not drawn and the steps run.
 */
#include "media/head/menuScript.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Register.h"
#include "engine/ui/Gui.h"

namespace park {

REGISTER(menuScript);

namespace {
using Lids = HeadScript::LidState;
using Brows = HeadScript::EyebrowState;

// One menu button with everything a press on it sets. Unlike a DemoStep, it gives lids, brows and
// smile a value each time, so the face does not depend on the mood before.
struct Mood {
    const char* label;
    const char* line;
    // Becomes part of the clip path in mumble and the entry in moodCurrentVariations, so a changed
    // key needs clips of that name.
    const char* key;
    Lids lids;
    Brows brows;
    const char* eyes;  // null: the eye path stays as it is
    bool smiling;
};

// Row by row, three to a row.
constexpr Mood kMoods[27] = {
    {"Okay", "Okay.", "okay", Lids::normal, Brows::normal, "65", false},
    {"Doubt", "Not so sure.", "doubt", Lids::normal, Brows::normal, "75", false},
    {"Prompt", "Yeah?", "prompt", Lids::normal, Brows::normal, "45", false},
    {"Agree", "Of course.", "agree", Lids::normal, Brows::normal, "65", true},
    {"Disagree", "I don't think so!", "disagree", Lids::normal, Brows::normal, "35", false},
    {"Confused", "What is this place?", "confused", Lids::normal, Brows::sad, "7915", false},
    {"Normal", "I live in a town.", "normal", Lids::normal, Brows::normal, "45", false},
    {"Interested", "Let me tell you about broccoli.", "interested", Lids::normal, Brows::normal, "65", false},
    {"Muse", "Let me rethink this...", "muse", Lids::normal, Brows::normal, "9785", false},
    {"Cautious", "Don't put your finger in the hole.", "caution", Lids::cool, Brows::normal, "465", false},
    {"Alert", "Look out! Spiders!", "alert", Lids::crazy, Brows::normal, "5", false},
    {"Tough", "We will climb the mountain.", "tough", Lids::cool, Brows::mean, "65", false},
    {"Ask", "Can I have a napkin?", "ask", Lids::normal, Brows::normal, "45", false},
    {"Demand", "Give me your napkin!", "demand", Lids::crazy, Brows::mean, "5", false},
    {"Suspicious", "You said you'd come alone.", "suspicious", Lids::cool, Brows::mean, "1345", false},
    {"Content", "Mmm, hammock nap.", "content", Lids::cool, Brows::normal, "85", true},
    {"Amused", "Two ears? Ridiculous!", "amused", Lids::normal, Brows::normal, nullptr, true},
    {"Joy", "I have an idea!", "joy", Lids::crazy, Brows::normal, "95", true},
    {"Bored", "Nothing to do, nowhere to go-ho.", "bored", Lids::cool, Brows::normal, "235", false},
    {"Sad", "They killed my broccoli!", "sad", Lids::crazy, Brows::sad, "215", false},
    {"Cool", "Time for you and me to get sexy.", "cool", Lids::cool, Brows::normal, "745", false},
    {"Nervous", "Spiders? I don't like spiders.", "nervous", Lids::normal, Brows::sad, "4315", false},
    {"Terrified", "Oh no! It's the spiders!", "terrified", Lids::crazy, Brows::sad, "7265", false},
    {"Smug", "Lucky I'm here to protect us.", "smug", Lids::cool, Brows::normal, "65", false},
    {"Irritated", "No more secret smells.", "irritated", Lids::normal, Brows::mean, "135", false},
    {"Angry", "You! It was you the whole time!", "angry", Lids::crazy, Brows::mean, "5", false},
    {"Snotty", "Ooh! Mr. Big Man Hooty Tooty!", "snotty", Lids::cool, Brows::mean, "465", false},
};

// A step of the demonstration: settings left empty stay as they are.
struct DemoStep {
    // Seconds since the demo began, exclusive: at 2 s the first row is over. The ends must rise
    // from row to row, because the search in updateForDemo stops at the first one still ahead.
    float endsAt;
    const char* line;
    std::optional<Lids> lids;
    std::optional<Brows> brows;
    std::optional<bool> smiling;
    std::optional<bool> prop;
    // Null keeps the eye path, as in Mood.
    const char* eyes;
    const char* key;
};

// Rows build on the ones before: the fifth gives no brows, so they stay mean from the fourth. The
// search does not read the last row's end; DEMO_SECONDS closes the demo.
const DemoStep kDemo[10] = {
    {2, "It's true.", Lids::normal, Brows::normal, false, false, "45", "normal"},
    {3, "I'm a mumbler.", {}, {}, {}, {}, "8", "normal"},
    {5, "You think that's a problem?", {}, Brows::sad, {}, {}, "5", "ask"},
    {6, "Well, deal with it.", Lids::cool, Brows::mean, {}, {}, "465", "snotty"},
    {10, "Cause I'm not changing for you!", Lids::crazy, {}, {}, {}, nullptr, "tough"},
    {12, "Hey, one thing though...", Lids::cool, Brows::normal, {}, {}, "46465", "interested"},
    {15, "Did I ever show you my magic broccoli?", Lids::cool, {}, {}, true, "26", "cool"},
    {17, "It's so amazing!", Lids::crazy, {}, true, {}, "98", "joy"},
    {19, "You don't want to see it?", {}, Brows::sad, false, false, "5", "demand"},
    {21, "Fine! Your loss.", Lids::cool, Brows::mean, {}, {}, "1", "angry"},
};
}  // namespace

void menuScript::Awake() { entity().world().Get<GuiSystem>(); }

void menuScript::Start() {
    timeSinceLastMouthAnimate = Time::SinceStart();
    cameraVector = Vector3(0, 0, -10);
    FindParts();
}

// What is missing at start is looked up again each frame; until it comes, each frame's use of it
// is the engine's missing-reference line.
void menuScript::FindParts() {
    if (!head)
        if (Entity* h = Find("headObject")) head = h->GetComponent<HeadScript>();
    if (!subtitle)
        if (Entity* s = Find("subtitleObject")) subtitle = s->GetComponent<SubtitleScript>();
    if (!background) {
        background = Find("background");
        // Taken when the background is found, so that each pulse is added to a fixed base and does
        // not build up from frame to frame.
        if (background) backgroundInitialScale = background->transform().LocalScale();
    }
}

void menuScript::Update() {
    if (!head || !subtitle || !background) FindParts();
    float now = Time::SinceStart();
    if (now - timeSinceLastMouthAnimate > MOUTH_ANIMATE_INTERVAL) {
        // Counts on from now and not from the time that was due, so a slow frame gives one sample
        // and no catching up.
        timeSinceLastMouthAnimate = now;
        lastPlayingVolume = getCurrentPlayingVolume();
        // A loudness of 0.3 sets 0.6.
        head->mouthOpenPercent = 2 * lastPlayingVolume;
    }
    // Comes after the sampling, so that the wait for silence sees the newest volume.
    if (demoStartTime != DEMO_NOT_STARTED) updateForDemo();
    updateBackground();
}

// Root mean square of the output samples: 0.3 and -0.4 give sqrt((0.09 + 0.16) / 2), about 0.35.
// Squaring keeps the two halves of the wave from cancelling out.
float menuScript::getCurrentPlayingVolume() {
    AudioListener::GetOutputData(samples, 0);
    // Bounded by the buffer's own size as well, so a shorter buffer is not read past its end; an
    // empty one returns 0 before the division.
    size_t n = std::min(samples.size(), size_t(SAMPLE_COUNT));
    if (n == 0) return 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
    return float(std::sqrt(sum / double(n)));
}

void menuScript::updateBackground() {
    // A triangle wave of one second: d climbs from 0 to 0.025 at t = 0.5 and falls back, so t =
    // 0.8 gives 0.05 * 0.2 = 0.01. It widens x and y and leaves z alone.
    float t = std::fmod(Time::SinceStart(), 1.0f);
    float d = 0.05f * (t > 0.5f ? 1 - t : t);
    background->transform().SetLocalScale(
        Vector3(backgroundInitialScale.x + d, backgroundInitialScale.y + d, backgroundInitialScale.z));
}

// Cycles through variations 1 to 5 for each mood: the first call plays 1, and a stored 5 becomes 6
// and wraps to 1. The number is stored before the clip is looked up, so a missing clip still uses
// up its turn.
void menuScript::mumble(std::string mood) {
    auto it = moodCurrentVariations.find(mood);
    int n = it == moodCurrentVariations.end() ? 1 : it->second + 1;
    if (n == 6) n = 1;
    moodCurrentVariations[mood] = n;
    // a path without a clip plays nothing; the asset lookup says so once per path
    auto clip = AudioClip::LoadAsset("audio/imp_" + mood + "-" + std::to_string(n));
    if (clip) AudioSource::PlayClipAtPoint(clip, cameraVector);
}

// The 21 s end is looked at before the wait for silence, so that endless sound (a looping
// source, music) cannot hold the demonstration, and the menu with it, for ever.
void menuScript::updateForDemo() {
    float e = Time::SinceStart() - demoStartTime;
    if (e >= DEMO_SECONDS) {
        demoStartTime = DEMO_NOT_STARTED;
        return;
    }
    // Holds the next line back while the last sample had any sound. The clock runs on meanwhile,
    // so a step whose time passes during the wait is skipped.
    if (lastPlayingVolume > 0) return;
    // At e = 5.5 the ends 2, 3 and 5 have passed, so step is 3. The bound of 9 keeps the index
    // inside the table.
    int step = 0;
    while (step < 9 && e >= kDemo[step].endsAt) ++step;
    // Applies a step once, not on each silent frame within its time.
    if (step == demoStepNo) return;
    demoStepNo = step;
    const DemoStep& s = kDemo[step];
    HeadScript& h = *head;
    if (s.lids) h.eyelidState = *s.lids;
    if (s.brows) h.eyebrowState = *s.brows;
    if (s.smiling) h.isSmiling = *s.smiling;
    if (s.prop) h.isShowingBroccoli = *s.prop;
    if (s.eyes) h.eyeTargets = s.eyes;
    subtitle->newText = s.line;
    mumble(s.key);
}

void menuScript::OnGUI() {
    // With the menu hidden, no button can change the face between two demo steps.
    if (demoStartTime != DEMO_NOT_STARTED) return;
    GUI::Box(Rect(10, 10, 295, 350), "LET'S GET READY TO MUMBLE!");
    for (int i = 0; i < 27; ++i) {
        const Mood& m = kMoods[i];
        // Button 7 falls in column 1 and row 2, at x = 20 + 95 = 115 and y = 40 + 60 = 100.
        if (!GUI::Button(Rect(20.0f + 95.0f * float(i % 3), 40.0f + 30.0f * float(i / 3), 85, 20), m.label)) continue;
        HeadScript& h = *head;
        h.eyelidState = m.lids;
        h.eyebrowState = m.brows;
        if (m.eyes) h.eyeTargets = m.eyes;
        h.isSmiling = m.smiling;
        subtitle->newText = m.line;
        mumble(m.key);
    }
    GUI::Label(Rect(20, 305, 275, 20), "Click buttons multiple times to hear variations.");
    if (GUI::Button(Rect(210, 330, 85, 20), "Demo")) {
        // Matches no step, so the first one is applied whatever the last run left here.
        demoStepNo = -1;
        demoStartTime = Time::SinceStart();
    }
}

}  // namespace park
