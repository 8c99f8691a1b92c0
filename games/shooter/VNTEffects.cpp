/*
 * Small independent behaviours for the shooter's scenes: most set themselves up in Awake, Start or
 * OnEnable and then run as named routines or from Update. Slow motion, the sounds and the level
 * buttons all meet in the global time scale, which each reads or resets. The music switches and
 * the surviving music work together: a switch asks for the survivor first and looks for a tagged
 * object only when there is none, so music that gives way must do so before the switches of its
 * scene wake. Volumes live in class-wide values backed by the stored settings.
 */
#include "games/shooter/VNTEffects.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "engine/settings/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "games/shooter/VNTGameController.h"
#include "games/shooter/VNTPickups.h"
#include "games/shooter/VNTTargets.h"

namespace park::Halvorine {

REGISTER(VNTSlowMotion);
REGISTER(VNTBulletHole);
REGISTER(VNTLookAt);
REGISTER(VNTRemoveAfterTime);
REGISTER(VNTAnimateUI);
REGISTER(VNTAudioControl);
REGISTER(VNTGlobalMusic);
REGISTER(VNTPlaySound);
REGISTER(VNTLoadLevel);
REGISTER(VNTSelectButton);
REGISTER(VNTScorePoints);

void VNTSlowMotion::Reflect(ClassBuilder<VNTSlowMotion>& c) {
    c.FIELD(targetSpeed).FIELD(targetSpeedChange).FIELD(endTime).FIELD(startSound).FIELD(endSound).FIELD(playOnEnabled);
}

// The routine is started under a name so that OnDisable can stop it by that name.
void VNTSlowMotion::OnEnable() {
    if (playOnEnabled) StartRoutine(SlowMotion(), "SlowMotion");
}

// The scale is reset here as well as at the end of the routine, because a routine stopped halfway
// would leave the whole game slowed.
void VNTSlowMotion::OnDisable() {
    StopRoutine("SlowMotion");
    Time::SetTimeScale(1);
}

Routine VNTSlowMotion::SlowMotion() {
    // Without a positive rate the ease would never move: the scale is set at once instead.
    auto step = [&](float target) {
        // Unscaled time keeps the ease from slowing down along with the game. At a rate of 10 and
        // a frame of 0.02 s, f is 0.2, so a scale of 1 heading for 0.5 goes to 0.9, then 0.82. The
        // cap of 1 makes a long frame land on the target instead of passing it.
        float f = targetSpeedChange > 0 ? std::min(1.0f, Time::UnscaledDeltaTime() * targetSpeedChange) : 1.0f;
        Time::SetTimeScale(Mathf::Lerp(Time::TimeScale(), target, f));
    };
    // Each step covers a fraction of the gap, so the target would only be approached; within 0.05
    // the loop ends and the exact value is set. From 1 to 0.5 with f at 0.2 that takes 11 steps.
    while (std::fabs(Time::TimeScale() - targetSpeed) > 0.05f) {
        step(targetSpeed);
        co_await Wait(Time::DeltaTime());
    }
    Time::SetTimeScale(targetSpeed);
    // Counted in real time: at a scale of 0.5, two scaled seconds would last four.
    co_await WaitRealtime(endTime);
    while (std::fabs(Time::TimeScale() - 1) > 0.05f) {
        step(1);
        co_await Wait(Time::DeltaTime());
    }
    Time::SetTimeScale(1);
}

void VNTBulletHole::Reflect(ClassBuilder<VNTBulletHole>& c) {
    c.FIELD(thisTransform).FIELD(rotationRange).FIELD(scaleRange).FIELD(scaleOutDelay).FIELD(scaleOutSpeed).OP(ScaleOut);
}

void VNTBulletHole::Start() {
    // Turned about the local z axis alone, so the hole stays flat on its surface while repeated
    // holes look different.
    transform().SetLocalEulerAngles(Vector3(0, 0, Random::Range(rotationRange.x, rotationRange.y)));
    // One random factor multiplies the scale the object came with, so its proportions are kept.
    transform().SetLocalScale(transform().LocalScale() * Random::Range(scaleRange.x, scaleRange.y));
    StartRoutine(ScaleOut(), "ScaleOut");
}

// Waits, then shrinks the hole by a fraction per step until its x scale is 0; the object itself is
// not destroyed here.
Routine VNTBulletHole::ScaleOut() {
    // Below this the hole cannot be seen; multiplying on would stall at the smallest float.
    constexpr float kGone = 1e-3f;
    co_await Wait(scaleOutDelay);
    while (transform().LocalScale().x > 0) {
        if (transform().LocalScale().x < kGone) {
            transform().SetLocalScale(Vector3::Zero());
            break;
        }
        // With a speed of 5 and a frame of 0.02 s the scale is multiplied by 0.9. The cap matters
        // on a long frame: 0.3 s would give a factor of -0.5 and turn the hole inside out, where
        // now it becomes 0 and ends the loop.
        transform().SetLocalScale(transform().LocalScale() * (1 - std::min(1.0f, scaleOutSpeed * Time::DeltaTime())));
        co_await Wait(Time::DeltaTime());
    }
}

void VNTLookAt::Start() {
    // The target is shared by all instances, so the main camera is looked up only while no target
    // is set.
    if (!targetCamera)
        if (Camera* cam = Camera::Main()) targetCamera = &cam->transform();
    // Faces the target at once, so the object is not left in its old rotation until the next
    // Update.
    Update();
}

void VNTLookAt::Update() {
    if (targetCamera) transform().LookAt(*targetCamera);
}

void VNTRemoveAfterTime::Start() { Destroy(&entity(), removeAfterTime); }

void VNTAnimateUI::Reflect(ClassBuilder<VNTAnimateUI>& c) {
    c.FIELD(currentTime)
        .FIELD(previousTime)
        .FIELD(deltaTime)
        .FIELD(introAnimation)
        .FIELD(animationObject)
        .FIELD(animationTime)
        .FIELD(isAnimating)
        .FIELD(playOnEnabled)
        .OP(PlayAnimation);
}

// Must run before PlayAnimation, which does nothing until animationObject is found.
void VNTAnimateUI::Awake() {
    currentTime = previousTime = float(Time::Realtime());
    animationObject = GetComponent<Animation>();
}

void VNTAnimateUI::OnEnable() {
    if (playOnEnabled) PlayAnimation();
}

// Starts the animation over from time 0, even when it is already running. The clock is read again
// here so that the first step does not include the time spent before the call.
void VNTAnimateUI::PlayAnimation() {
    if (!introAnimation || !animationObject) return;
    animationTime = 0;
    currentTime = previousTime = float(Time::Realtime());
    isAnimating = true;
    animationObject->Play();
    // Driven from real time below only, so a paused game still animates.
    if (AnimationState* s = (*animationObject)[introAnimation->name]) s->speed = 0;
}

void VNTAnimateUI::Update() {
    if (!introAnimation || !isAnimating || !animationObject) return;
    currentTime = float(Time::Realtime());
    deltaTime = currentTime - previousTime;
    previousTime = currentTime;
    AnimationState* state = (*animationObject)[introAnimation->name];
    if (!state) return;
    state->time = animationTime;
    animationObject->Sample();
    animationTime += deltaTime;
    // The length is read from the component's default clip while the state belongs to
    // introAnimation, so the two are expected to be the same clip. Without a default clip the
    // length is 0 and the animation ends on its first update.
    float length = animationObject->clip ? animationObject->clip->length() : 0;
    if (animationTime >= length) {
        state->time = length;
        animationObject->Sample();
        isAnimating = false;
    }
}

void VNTAudioControl::Reflect(ClassBuilder<VNTAudioControl>& c) { c.OP(ToggleMusic).OP(ToggleSound); }

// May return null, which callers must check. The error is logged once per switch, since the toggle
// asks again at each press.
AudioSource* VNTAudioControl::Music() {
    Entity* music = VNTGlobalMusic::Survivor() ? &VNTGlobalMusic::Survivor()->entity() : FindWithTag("Music");
    AudioSource* source = music ? music->GetComponent<AudioSource>() : nullptr;
    if (!source && !reportedNoMusic_)
        Log::Error("VNTAudioControl: no object tagged 'Music' with an audio source; the music switch only stores its setting");
    reportedNoMusic_ = reportedNoMusic_ || !source;
    return source;
}

namespace {
// Null when the button has no child named "Text" or that child has no Text component.
Text* Label(const Transform& button) {
    Transform* t = button.Find("Text");
    return t ? t->entity().GetComponent<Text>() : nullptr;
}

// Any volume above 0 counts as on: "MUSIC" at 0.3 gives "MUSIC:ON".
std::string Switched(const char* word, float volume) { return std::string(word) + (volume > 0 ? ":ON" : ":OFF"); }
}  // namespace

void VNTAudioControl::Flip(float& volume, const char* key, const char* word) {
    // Only a volume of exactly 1 is switched off; 0 and anything between, such as 0.5, go to 1.
    volume = volume == 1 ? 0 : 1;
    if (Text* label = Label(transform())) label->text = Switched(word, volume);
    Settings::SetFloat(key, volume);
    Settings::SaveAtEndOfFrame();
}

// Applies both stored volumes whichever switch this is, so one switch in a scene is enough to
// restore them. A value missing from the settings leaves the class-wide one as it is.
void VNTAudioControl::Awake() {
    AudioSource* music = Music();
    // The sound switch works through the listener's volume, which would otherwise silence the
    // music too.
    if (music) music->ignoreListenerVolume = true;
    currentMusicVolume = Settings::HasKey("MusicVolume") ? Settings::GetFloat("MusicVolume") : currentMusicVolume;
    if (music) music->volume = currentMusicVolume;
    currentSoundVolume = Settings::HasKey("SoundVolume") ? Settings::GetFloat("SoundVolume") : currentSoundVolume;
    AudioListener::SetVolume(currentSoundVolume);
    Text* label = Label(transform());
    if (!label) return;
    // The button's own text tells which switch it is. Switched keeps the word in the new label, so
    // the test still holds later; a label with neither word is left alone.
    if (label->text.find("MUSIC") != std::string::npos) label->text = Switched("MUSIC", currentMusicVolume);
    else if (label->text.find("SOUND") != std::string::npos) label->text = Switched("SOUND", currentSoundVolume);
}

// The setting is changed and stored first, so without a music source it still takes effect when a
// switch next wakes with one present.
void VNTAudioControl::ToggleMusic() {
    Flip(currentMusicVolume, "MusicVolume", "MUSIC");
    if (AudioSource* music = Music()) music->volume = currentMusicVolume;
}

void VNTAudioControl::ToggleSound() {
    Flip(currentSoundVolume, "SoundVolume", "SOUND");
    AudioListener::SetVolume(currentSoundVolume);
}

void VNTGlobalMusic::Reflect(ClassBuilder<VNTGlobalMusic>& c) { c.FIELD(musicTag).FIELD(instanceTime); }

// The music that wakes gives way when another tagged object is already there. Alone, it finds just
// itself and stays. Once it has dropped its tag it no longer counts for the next one to wake, so
// two copies do not both retire.
void VNTGlobalMusic::Awake() {
    std::vector<Entity*> tagged = FindEntitiesWithTag(musicTag);
    if (tagged.size() < 2) return;
    for (Entity* e : tagged) {
        VNTGlobalMusic* g = e->GetComponent<VNTGlobalMusic>();
        if (!g || g->instanceTime > 0) continue;
        // Gone at once, not at the end of the frame: the switches waking with this scene must
        // find the music that plays on.
        entity().tag = "Untagged";
        if (AudioSource* s = GetComponent<AudioSource>()) s->Stop();
        entity().SetActive(false);
        Destroy(&entity());
        return;
    }
}

void VNTGlobalMusic::Start() {
    DontDestroyOnLoad(&entity());
    // Overwritten without a check, so a copy that has given way in Awake must not get here.
    survivor_ = this;
    // The handle is kept because the callback captures this and has to be removed before the
    // object goes.
    listener_ = World::Current().Scenes().sceneActivating.Add(
        [this](Scene& s, LoadMode m) { OnSceneActivating(s, m); }, this);
}

// The music belongs to the shooter's scenes: a scene without a controller or a music switch of
// its own (the way back to the park) ends it.
void VNTGlobalMusic::OnSceneActivating(Scene& scene, LoadMode mode) {
    // A scene loaded beside the current one does not end the music.
    if (mode != LoadMode::Single) return;
    std::vector<Transform*> stack;
    for (Entity* root : scene.Roots()) stack.push_back(&root->transform());
    // Walks the new scene's whole hierarchy with an explicit stack and stops at the first object
    // that justifies keeping the music.
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        Entity& e = t->entity();
        if (e.GetComponent<VNTGameController>() || e.GetComponent<VNTAudioControl>() || e.GetComponent<VNTGlobalMusic>())
            return;
        for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(&t->GetChild(i));
    }
    // The callback is removed and the survivor cleared before the destruction, so that neither a
    // later load nor a switch in the new scene reaches music that is on its way out.
    World::Current().Scenes().sceneActivating.Remove(listener_);
    if (survivor_.Get() == this) survivor_ = nullptr;
    Destroy(&entity());
}

void VNTPlaySound::Reflect(ClassBuilder<VNTPlaySound>& c) {
    c.FIELD(sound).FIELD(soundSourceTag).FIELD(playOnStart).FIELD(pitchRange);
}

void VNTPlaySound::Start() {
    if (playOnStart) PlaySound(sound);
}

// With a tag set, the clip plays on the tagged object's source, and there is no fallback to this
// object's own source if none is found; the own source is used when the tag is empty.
void VNTPlaySound::PlaySound(std::shared_ptr<AudioClip> clip) {
    AudioSource* source = nullptr;
    if (!soundSourceTag.empty() && clip) {
        if (Entity* e = FindWithTag(soundSourceTag)) source = e->GetComponent<AudioSource>();
    } else {
        source = GetComponent<AudioSource>();
    }
    if (!source || !clip) return;
    // The pitch follows the time scale, so slow motion also lowers the sound: at 0.5 the default
    // range of 0.9 to 1.1 becomes 0.45 to 0.55.
    source->pitch = Random::Range(pitchRange.x, pitchRange.y) * Time::TimeScale();
    source->PlayOneShot(clip);
}

void VNTLoadLevel::Reflect(ClassBuilder<VNTLoadLevel>& c) {
    c.FIELD(loadDelay)
        .FIELD(urlName)
        .FIELD(levelName)
        .FIELD(transition)
        .FIELD(soundLoad)
        .FIELD(soundSourceTag)
        .FIELD(soundSource)
        .OP(LoadURL)
        .OP(LoadLevel)
        .OP(RestartLevel)
        .OP(Quit)
        .OP(ExecuteLoadURL)
        .OP(ExecuteLoadLevel)
        .OP(ExecuteRestartLevel);
}

void VNTLoadLevel::Start() {
    // A source set in the scene wins over the tag.
    if (!soundSource) soundSource = FindWithTag(soundSourceTag);
}

// Shared start of the delayed buttons. The argument is the name of the method to call after
// loadDelay, so it must match one registered with OP in Reflect; renaming one means changing both.
void VNTLoadLevel::Begin(const char* then) {
    // A button pressed in a paused or slowed game must not carry that time scale into what
    // follows.
    Time::SetTimeScale(1);
    if (soundSource && soundLoad)
        if (AudioSource* s = soundSource->GetComponent<AudioSource>()) s->PlayOneShot(soundLoad);
    Invoke(then, loadDelay);
}

void VNTLoadLevel::LoadURL() { Begin("ExecuteLoadURL"); }
void VNTLoadLevel::LoadLevel() { Begin("ExecuteLoadLevel"); }
void VNTLoadLevel::RestartLevel() { Begin("ExecuteRestartLevel"); }
void VNTLoadLevel::Quit() { Application::Quit(); }
void VNTLoadLevel::ExecuteLoadURL() { Application::OpenURL(urlName); }
void VNTLoadLevel::ExecuteLoadLevel() { World::Current().Scenes().LoadScene(levelName); }
void VNTLoadLevel::ExecuteRestartLevel() { World::Current().Scenes().ReloadActiveScene(); }

void VNTScorePoints::Start() {
    // Runs once per object; without a controller in the scene the points are dropped.
    if (VNTGameController* controller = FindObjectOfType<VNTGameController>()) controller->ChangeScore(points);
}

void VNTSelectButton::Reflect(ClassBuilder<VNTSelectButton>& c) { c.FIELD(selectedButton); }

void VNTSelectButton::OnEnable() {
    // Done at each enabling, so a menu that is hidden and shown again has its button selected
    // anew.
    if (EventSystem* es = EventSystem::Current(); es && selectedButton) es->SetSelectedGameObject(&selectedButton->entity());
}

}  // namespace park::Halvorine
