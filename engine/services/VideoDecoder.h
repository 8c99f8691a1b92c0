#pragma once
// The FFmpeg side of video playback: opens a file or an address, decodes video frames to RGBA
// rows bottom-up (the texture's order). Local files decode on the caller's thread, so playback is
// reproducible; addresses open and decode on a worker thread, so the network never blocks the
// frame loop.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/math/Color.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine::detail {

struct VideoFrame {
    int64_t index = 0;
    std::vector<Color32> pixels;
};

class VideoDecoder {
public:
    enum class Status { Opening, Open, Failed };

    // Starts opening `source` (a full file path, or an http(s) address when `network`).
    VideoDecoder(std::string source, bool network, int64_t pixelBudget);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // A local file is open (or failed) when this returns; an address may still be opening.
    Status Poll();
    int errorCode() const { return errorCode_; }
    int errorExtra() const { return errorExtra_; }
    const std::string& errorText() const { return errorText_; }

    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    int64_t frameCount() const { return frameCount_; }
    double length() const { return length_; }

    enum class Next { Frame, NotYet, End, Failed };
    // The next frame in order.
    Next Read(VideoFrame& out);
    // Back to the first frame.
    bool Rewind();

private:
    void Open();
    void Close();
    int DecodeOne(VideoFrame& out);  // 0 a frame, 1 the end, <0 an error
    void Worker();
    void SetError(int code, int extra, std::string text);

    std::string source_;
    bool network_;
    int64_t budget_;
    std::atomic<Status> status_{Status::Opening};
    int errorCode_ = 0, errorExtra_ = 0;
    std::string errorText_;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    bool flushing_ = false;
    int64_t nextIndex_ = 0;
    std::vector<uint8_t> rgba_;

    int width_ = 0, height_ = 0;
    double frameRate_ = 0;
    int64_t frameCount_ = 0;
    double length_ = 0;

    // Network: the worker fills a short queue.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable space_;
    std::deque<VideoFrame> queue_;
    bool ended_ = false;
    std::atomic<bool> stop_{false};
};

}  // namespace engine::detail
