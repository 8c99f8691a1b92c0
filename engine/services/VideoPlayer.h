#pragma once
// Video playback on a screen object: decodes real video files (FFmpeg) into a texture that is the
// main texture of the object's own material. Playback follows the unscaled clock, as the mixer
// does, so headless runs are reproducible. Sound tracks are not played.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"

namespace engine {

enum class VideoState { Empty, Loading, Ready, Playing, Paused, Ended, Error };
const std::vector<std::pair<std::string, VideoState>>& EnumNames(VideoState);

// The codes of the error event; its second value is FFmpeg's error number (0 when none).
enum VideoError : int {
    kVideoUnknownName = 1,     // not a content asset, or an address of a refused scheme
    kVideoCannotOpen = 2,      // the file or address could not be opened or read as media
    kVideoNoVideoStream = 3,   // media without a video stream
    kVideoDecodeFailed = 4,    // no decoder for the stream, or decoding failed
    kVideoOverBudget = 5,      // a frame larger than the texture budget
};

namespace detail {
class VideoDecoder;
}

class VideoPlayer : public Behaviour {
public:
    std::string url;  // a content asset path ("video/colours.mp4") or an http(s) address
    bool loadOnStart = true;
    bool isLooping = false;

    VideoPlayer();
    ~VideoPlayer() override;

    void Start();
    void OnDestroy();

    // Returns at once; the video opens and its first frame decodes in the next frame's video step.
    void Load(std::string address);
    void Unload();
    void Play();
    void Pause();
    void Stop();

    VideoState state() const { return state_; }
    bool isPrepared() const;
    bool isPlaying() const { return state_ == VideoState::Playing; }
    int64_t frame() const { return frame_; }  // the frame shown, -1 before the first
    int64_t frameCount() const { return frameCount_; }
    double frameRate() const { return frameRate_; }
    double time() const { return time_; }
    double length() const { return length_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const std::string& loadedUrl() const { return loaded_; }

    Event<> Ready;
    Event<> FirstFrameReady;
    Event<> End;
    Event<int, int> Error;
    Event<> Resize;

    // The frame loop's video step (the video system calls it once a frame).
    void Step(double unscaledDelta);

    REFLECT(VideoPlayer) {
        c.FIELD(url).FIELD(loadOnStart).FIELD(isLooping);
        c.Property("state", &VideoPlayer::StateField, &VideoPlayer::IgnoreState);
        c.Property("frame", &VideoPlayer::FrameField, &VideoPlayer::IgnoreInt);
        c.Property("isPlaying", &VideoPlayer::PlayingField, &VideoPlayer::IgnoreBool);
        c.OP(Load).OP(Unload).OP(Play).OP(Pause).OP(Stop);
    }

private:
    VideoState StateField() const { return state_; }
    void IgnoreState(VideoState) {}
    int FrameField() const { return int(frame_); }
    void IgnoreInt(int) {}
    bool PlayingField() const { return isPlaying(); }
    void IgnoreBool(bool) {}

    void Fail(int code, int extra, const std::string& why);
    bool Present();  // decodes up to the frame of time_; false at the end
    bool ShowFrame();

    std::unique_ptr<detail::VideoDecoder> decoder_;
    std::shared_ptr<Texture2D> texture_;
    VideoState state_ = VideoState::Empty;
    std::string pending_;  // an address Load asked for, opened at the next step
    bool openPending_ = false;
    bool playRequested_ = false;
    bool firstFrameSent_ = false;
    std::string loaded_;
    int64_t frame_ = -1;
    int64_t frameCount_ = 0;
    double frameRate_ = 0;
    double time_ = 0;
    double length_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
