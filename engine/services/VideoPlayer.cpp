/*
 * Plays a video into a texture by stepping a small state machine once a frame. Load only records
 * the address; a later Step creates the decoder, waits for it to open, shows the first frame and
 * raises the events. While playing, Step adds the elapsed time and decodes until the frame index
 * catches up with it. Events are raised in the middle of Step, and their handlers may call Load,
 * Unload or Pause, so state is settled before an event and checked again where work follows it.
 */
#include "engine/services/VideoPlayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/services/VideoDecoder.h"

namespace engine {

REGISTER(VideoPlayer);

// The unnamed parameter only selects the overload for this enum; its value is not used.
const std::vector<std::pair<std::string, VideoState>>& EnumNames(VideoState) {
    static const std::vector<std::pair<std::string, VideoState>> names = {
        {"empty", VideoState::Empty},   {"loading", VideoState::Loading}, {"ready", VideoState::Ready},
        {"playing", VideoState::Playing}, {"paused", VideoState::Paused},   {"ended", VideoState::Ended},
        {"error", VideoState::Error}};
    return names;
}

namespace {

// The frame loop's video step: every player advances once a frame on the unscaled clock.
class VideoSystem : public Subsystem {
public:
    // An inactive or disabled player gets no step, so its time stands still and it resumes where
    // it was. A player that starts during the walk is not in the copy and gets its first step on
    // the next frame.
    void AfterLateUpdate() override {
        double dt = World::Current().time.unscaledDeltaTime;
        // A handler may load, unload or destroy players: walk a copy of handles.
        std::vector<Ref<VideoPlayer>> now(players.begin(), players.end());
        for (auto& p : now)
            if (VideoPlayer* v = p.Get(); v && v->IsActiveAndEnabled()) v->Step(dt);
    }
    // Sweeps out empty references along with the given player.
    void Remove(VideoPlayer* v) {
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [v](const Ref<VideoPlayer>& r) { return !r || r.Get() == v; }),
                      players.end());
    }
    std::vector<Ref<VideoPlayer>> players;
};

// The prefix must stand at the very start and in lower case.
bool IsNetworkAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

// Until the player is in this list it gets no steps, so a Load made earlier stays pending until
// then.
void VideoPlayer::Start() {
    World::Current().Get<VideoSystem>().players.push_back(this);
    if (loadOnStart && !url.empty()) Load(url);
}

// Uses Find and tests the result, so a missing system is tolerated. Dropping the decoder joins its
// worker thread, if it has one.
void VideoPlayer::OnDestroy() {
    if (auto* s = World::Current().Find<VideoSystem>()) s->Remove(this);
    decoder_.reset();
}

bool VideoPlayer::isPrepared() const {
    return state_ == VideoState::Ready || state_ == VideoState::Playing || state_ == VideoState::Paused ||
           state_ == VideoState::Ended;
}

// The address is taken by value, so it survives Unload clearing the player's own strings. Opening
// is left to Step, which means that no event is raised from inside this call.
void VideoPlayer::Load(std::string address) {
    Unload();
    url = address;
    pending_ = std::move(address);
    openPending_ = true;
    state_ = VideoState::Loading;
}

// The texture and its size are kept on purpose: Step compares the next video with them and reuses
// the texture if the size is the same.
void VideoPlayer::Unload() {
    // Whatever was on its way raises nothing any more.
    decoder_.reset();
    openPending_ = false;
    playRequested_ = false;
    firstFrameSent_ = false;
    loaded_.clear();
    state_ = VideoState::Empty;
    frame_ = -1;
    frameCount_ = 0;
    frameRate_ = 0;
    time_ = 0;
    length_ = 0;
}

void VideoPlayer::Play() {
    switch (state_) {
    // Remembered until the first frame is shown, when Step goes to Playing instead of Ready.
    case VideoState::Loading: playRequested_ = true; break;
    case VideoState::Ended:
        if (decoder_ && decoder_->Rewind()) {
            // Index -1 means that no frame is shown yet, so frame 0 counts as due even at time 0.
            frame_ = -1;
            time_ = 0;
            firstFrameSent_ = false;
        }
        state_ = VideoState::Playing;
        break;
    case VideoState::Ready:
    case VideoState::Paused: state_ = VideoState::Playing; break;
    default: break;
    }
}

void VideoPlayer::Pause() {
    if (state_ == VideoState::Playing) state_ = VideoState::Paused;
}

void VideoPlayer::Stop() {
    // A video still loading will then open to Ready rather than start playing.
    playRequested_ = false;
    if (!isPrepared()) return;
    if (decoder_ && decoder_->Rewind()) {
        time_ = 0;
        frame_ = -1;
        firstFrameSent_ = false;
        ShowFrame();
    }
    state_ = VideoState::Ready;
}

// The log line must come before the reset, because the text may be a reference into the decoder
// being destroyed. The state is set before the event so that a handler sees Error and can load
// something else. Callers return straight afterwards.
void VideoPlayer::Fail(int code, int extra, const std::string& why) {
    Log::Errorf("VideoPlayer on '{}': '{}': {} (error {}, {})", entity().Path(), pending_.empty() ? loaded_ : pending_,
                why, code, extra);
    decoder_.reset();
    state_ = VideoState::Error;
    Error.Raise(code, extra);
}

// Reads at most one frame and uploads it. False covers three cases: nothing decoded yet, the end,
// and a failure; only the last has gone through Fail, so callers tell it by the state.
bool VideoPlayer::ShowFrame() {
    detail::VideoFrame f;
    auto r = decoder_->Read(f);
    if (r == detail::VideoDecoder::Next::Failed) {
        Fail(decoder_->errorCode(), decoder_->errorExtra(), decoder_->errorText());
        return false;
    }
    if (r != detail::VideoDecoder::Next::Frame) return false;
    texture_->SetPixels32(f.pixels);
    texture_->Apply(false);
    frame_ = f.index;
    return true;
}

bool VideoPlayer::Present() {
    int64_t target = int64_t(time_ * frameRate_);
    while (frame_ < target) {
        if (!ShowFrame()) return state_ != VideoState::Error && decoder_ && decoder_->Poll() == detail::VideoDecoder::Status::Open &&
                                 false;
    }
    return true;
}

// One step handles opening, then loading, then playback, and leaves early wherever it has to wait.
// dt is used in playback only.
void VideoPlayer::Step(double dt) {
    if (openPending_) {
        openPending_ = false;
        if (IsNetworkAddress(pending_)) {
            decoder_ = std::make_unique<detail::VideoDecoder>(pending_, true, Texture::PixelBudget());
        } else if (auto path = Content::AssetPath(pending_); path && pending_.find("://") == std::string::npos) {
            // A local source is opened inside this constructor, so the status poll below already
            // has its result in the same step.
            decoder_ = std::make_unique<detail::VideoDecoder>(*path, false, Texture::PixelBudget());
        } else {
            Fail(kVideoUnknownName, 0, "not a video asset of the content, nor an http or https address");
            return;
        }
    }
    if (!decoder_) return;

    if (state_ == VideoState::Loading) {
        auto status = decoder_->Poll();
        if (status == detail::VideoDecoder::Status::Opening) return;
        if (status == detail::VideoDecoder::Status::Failed) {
            Fail(decoder_->errorCode(), decoder_->errorExtra(), decoder_->errorText());
            return;
        }
        // Must be worked out before the old size is overwritten. Going from 1280x720 to 1920x1080
        // makes a new texture and raises Resize; a second video of the same size keeps the texture
        // and its place in the material.
        bool resized = decoder_->width() != width_ || decoder_->height() != height_;
        width_ = decoder_->width();
        height_ = decoder_->height();
        frameRate_ = decoder_->frameRate();
        frameCount_ = decoder_->frameCount();
        length_ = decoder_->length();
        if (!texture_ || resized) {
            texture_ = std::make_shared<Texture2D>(width_, height_, TextureFormat::RGBA32);
            if (!texture_->IsValid()) {
                Fail(kVideoOverBudget, 0, "the frame is over the texture budget");
                return;
            }
            if (Renderer* r = GetComponent<Renderer>()) r->GetMaterial()->SetMainTexture(texture_);
        }
        // The first frame is decoded before anyone hears of the video.
        if (!ShowFrame()) {
            // A decoding failure has already been reported by ShowFrame, so the state is tested to
            // avoid raising Error twice.
            if (state_ != VideoState::Error) Fail(kVideoDecodeFailed, 0, "no frame could be decoded");
            return;
        }
        // Fail names the pending address while there is one and the loaded one afterwards, so the
        // two are handed over together.
        loaded_ = pending_;
        pending_.clear();
        state_ = playRequested_ ? VideoState::Playing : VideoState::Ready;
        playRequested_ = false;
        if (resized) Resize.Raise();
        // A Resize handler may have unloaded the video or loaded another; Ready would then
        // announce a video that is gone.
        if (!decoder_) return;
        Ready.Raise();
        return;  // playback starts with the next step
    }

    if (state_ != VideoState::Playing) return;
    if (!firstFrameSent_) {
        // The first step of playback only announces the frame already on screen and adds no time.
        // Set before the event, so a handler that rewinds can have it announced again.
        firstFrameSent_ = true;
        FirstFrameReady.Raise();
        if (state_ != VideoState::Playing) return;
        return;
    }
    time_ += dt;
    // At 30 frames a second, 0.5 s gives target 15. If the next step takes 0.25 s, time 0.75 gives
    // 22.5, cut to 22, and seven frames are read in order. When the game runs faster than the
    // video, the target often equals the shown frame and nothing is decoded.
    int64_t target = int64_t(time_ * frameRate_);
    while (frame_ < target) {
        detail::VideoFrame f;
        auto r = decoder_->Read(f);
        if (r == detail::VideoDecoder::Next::Frame) {
            texture_->SetPixels32(f.pixels);
            texture_->Apply(false);
            frame_ = f.index;
            continue;
        }
        // The time has already moved on, so a later step reads several frames to catch up.
        if (r == detail::VideoDecoder::Next::NotYet) return;  // a network source that is behind
        if (r == detail::VideoDecoder::Next::Failed) {
            Fail(decoder_->errorCode(), decoder_->errorExtra(), decoder_->errorText());
            return;
        }
        // The end.
        if (isLooping && decoder_->Rewind()) {
            // A loop restarts at exactly 0, dropping any time past the end, and shows its first
            // frame in this same step. Neither End nor FirstFrameReady is raised for it.
            time_ = 0;
            frame_ = -1;
            ShowFrame();
            return;
        }
        // Time stops at the known length, so 10.016 s in a 10 s video becomes 10; with an unknown
        // length it stays as it is.
        time_ = std::min(time_, length_ > 0 ? length_ : time_);
        // Set before the event, so a handler that calls Play finds Ended and goes through the
        // rewind.
        state_ = VideoState::Ended;
        End.Raise();
        return;
    }
}

}  // namespace engine
