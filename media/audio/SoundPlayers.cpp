/*
 * Keeps an audio source busy with randomly picked clips, and plays a single clip when called with
 * the right name. The two random players share the templates below: Start takes a source and turns
 * its looping off, then Update polls it each frame and starts another clip once it is silent.
 */
#include "media/audio/SoundPlayers.h"

#include "engine/math/Random.h"

namespace park {

REGISTER(MusicPlayer);
REGISTER(Random_Anim_Test);
REGISTER(PlayAudio);

namespace {
// Looping off, so that the clip ends and the next one comes.
template <class P>
void TakeSource(P& p, AudioSource* source) {
    p.audioSource = source;
    p.audioSource->loop = false;
}

template <class P>
std::shared_ptr<AudioClip> RandomClip(P& p) {
    // Relies on the integer Range leaving out its upper bound: 4 clips give indexes 0 to 3.
    return p.clips[size_t(Random::Range(0, p.clips.Count()))];
}

template <class P>
void PlayWhenSilent(P& p) {
    AudioSource& source = *p.audioSource;
    if (source.isPlaying()) return;
    std::shared_ptr<AudioClip> clip = p.GetRandomClip();
    // An unset slot throws before the source is touched, so its previous clip stays in place.
    if (!clip) detail::ThrowMissing(typeid(AudioClip));
    source.clip = std::move(clip);
    source.Play();
}
}  // namespace

void MusicPlayer::Start() { TakeSource(*this, GetComponent<AudioSource>()); }
void MusicPlayer::Update() { PlayWhenSilent(*this); }
std::shared_ptr<AudioClip> MusicPlayer::GetRandomClip() { return RandomClip(*this); }

void Random_Anim_Test::Start() { TakeSource(*this, FindObjectOfType<AudioSource>()); }
void Random_Anim_Test::Update() { PlayWhenSilent(*this); }
std::shared_ptr<AudioClip> Random_Anim_Test::GetRandomClip() { return RandomClip(*this); }

void PlayAudio::Start() { audioSource = GetComponent<AudioSource>(); }

void PlayAudio::Execute(std::string actorName) {
    if (actorName != entity().name) return;
    audioSource->clip = audioToPlay;
    audioSource->Play();
}

}  // namespace park
