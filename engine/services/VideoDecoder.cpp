/*
 * Wraps FFmpeg to turn a media source into numbered RGBA pictures of one fixed size. Open builds
 * the demuxer, decoder and scaler in turn, and DecodeOne then pulls compressed packets through
 * them until a picture comes out. A local source does this on the caller's thread, inside the
 * constructor and Read. A network source does it on a worker that fills a bounded queue, which
 * Read empties under the mutex. The atomic status links the two threads: size, rate and length are
 * to be read after Poll returns Open, and the error fields after it returns Failed.
 */
#include "engine/services/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/services/VideoPlayer.h"

namespace engine::detail {

namespace {

// FFmpeg's own lines go to the engine log, errors only.
void FfmpegLog(void*, int level, const char* fmt, va_list args) {
    // FFmpeg levels grow with verbosity, so a larger number is a less serious message.
    if (level > AV_LOG_ERROR) return;
    // A message longer than 511 characters is cut by vsnprintf, which still ends it with a zero.
    char line[512];
    std::vsnprintf(line, sizeof line, fmt, args);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) Log::Error("ffmpeg: " + text);
}

// The callback is global to the process, while decoders can be created many times and on different
// threads, hence the once flag.
void InstallLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(FfmpegLog); });
}

std::string ErrorText(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

// FFmpeg takes rw_timeout in microseconds, so this is ten seconds.
constexpr int64_t kNetworkTimeoutMicros = 10'000'000;
// Frames wait here uncompressed at full size, so this bound is what limits the memory a fast
// connection can fill.
constexpr size_t kQueueFrames = 4;

}  // namespace

// The worker starts in the body, after the member initialisers have run, because it uses members
// declared after worker_ such as the mutex and the queue.
VideoDecoder::VideoDecoder(std::string source, bool network, int64_t pixelBudget)
    : source_(std::move(source)), network_(network), budget_(pixelBudget) {
    InstallLog();
    if (network_) worker_ = std::thread([this] { Worker(); });
    else Open();
}

// The order matters: the flag and the wake-up let a worker waiting on a full queue leave, and the
// join must come before Close, since the worker uses the FFmpeg objects that Close frees. A read
// or decode in progress is finished first, so destruction can take a while.
VideoDecoder::~VideoDecoder() {
    stop_ = true;
    space_.notify_all();
    if (worker_.joinable()) worker_.join();
    Close();
}

VideoDecoder::Status VideoDecoder::Poll() { return status_.load(); }

// The status is stored last, so a thread that sees Failed also sees the code and text that belong
// to it.
void VideoDecoder::SetError(int code, int extra, std::string text) {
    errorCode_ = code;
    errorExtra_ = extra;
    errorText_ = std::move(text);
    status_ = Status::Failed;
}

void VideoDecoder::Open() {
    AVDictionary* options = nullptr;
    // Only the protocols the source needs: a media file cannot point FFmpeg anywhere else.
    av_dict_set(&options, "protocol_whitelist", network_ ? "http,https,tcp,tls" : "file", 0);
    if (network_) av_dict_set_int(&options, "rw_timeout", kNetworkTimeoutMicros, 0);
    int err = avformat_open_input(&format_, source_.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (err < 0) {
        format_ = nullptr;
        SetError(kVideoCannotOpen, err, "cannot open: " + ErrorText(err));
        return;
    }
    if ((err = avformat_find_stream_info(format_, nullptr)) < 0) {
        SetError(kVideoCannotOpen, err, "cannot read the media: " + ErrorText(err));
        return;
    }
    const AVCodec* decoder = nullptr;
    // Returns the stream's index, or a negative error code, and fills in a matching decoder.
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) {
        SetError(kVideoNoVideoStream, stream_, "no video stream");
        return;
    }
    if (stream_ < 0 || !decoder) {
        SetError(kVideoDecodeFailed, stream_ < 0 ? stream_ : 0, "no decoder for the video stream");
        return;
    }
    AVStream* st = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || (err = avcodec_parameters_to_context(codec_, st->codecpar)) < 0 ||
        (err = avcodec_open2(codec_, decoder, nullptr)) < 0) {
        SetError(kVideoDecodeFailed, err, "cannot start the decoder: " + ErrorText(err));
        return;
    }
    width_ = codec_->width;
    height_ = codec_->height;
    if (width_ <= 0 || height_ <= 0) {
        SetError(kVideoDecodeFailed, 0, "the video stream has no size");
        return;
    }
    // Widened before multiplying so that large sizes cannot overflow an int. The budget counts
    // pixels, not bytes: 1920x1080 needs 2,073,600. The test comes before the pixel buffer is
    // allocated.
    if (int64_t(width_) * height_ > budget_) {
        SetError(kVideoOverBudget, 0,
                 "a frame of " + std::to_string(width_) + "x" + std::to_string(height_) + " is over the texture budget");
        return;
    }
    AVRational rate = av_guess_frame_rate(format_, st, nullptr);
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    // A stream's duration counts ticks of its own time base: 900,000 ticks of 1/90,000 s make 10
    // s. The container's duration, used as a fallback, counts AV_TIME_BASE units.
    if (st->duration > 0) length_ = double(st->duration) * av_q2d(st->time_base);
    else if (format_->duration > 0) length_ = double(format_->duration) / AV_TIME_BASE;
    // Without a stored count this is an estimate rounded to the nearest frame: 10 s at 29.97 gives
    // 299.7, hence 300. An unknown length gives 0.
    frameCount_ = st->nb_frames > 0 ? st->nb_frames : int64_t(length_ * frameRate_ + 0.5);
    // The reverse case, a count without a duration: 250 frames at 25 a second give 10 s.
    if (length_ <= 0 && frameCount_ > 0) length_ = double(frameCount_) / frameRate_;
    // The scaler aborts the process on a format it cannot read: a spoilt stream's is checked.
    if (!sws_isSupportedInput(codec_->pix_fmt)) {
        SetError(kVideoDecodeFailed, 0, "the video's pixel format cannot be converted");
        return;
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    sws_ = sws_getContext(width_, height_, codec_->pix_fmt, width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                          nullptr, nullptr);
    if (!frame_ || !packet_ || !sws_) {
        SetError(kVideoDecodeFailed, 0, "cannot convert the video's pixels");
        return;
    }
    rgba_.resize(size_t(width_) * size_t(height_) * 4);
    // Stored last, because it is what tells the polling thread that the size, rate and length
    // above are ready.
    status_ = Status::Open;
}

// Also serves an Open that stopped halfway: the FFmpeg free functions used here accept null.
// sws_freeContext takes the pointer by value, so it is cleared by hand, while the others clear
// theirs.
void VideoDecoder::Close() {
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (format_) avformat_close_input(&format_);
}

// Asks the decoder for a picture first and feeds it one packet only when it wants more input,
// since one packet may yield no picture yet or several. Errors are recorded through SetError
// before the negative code is returned.
int VideoDecoder::DecodeOne(VideoFrame& out) {
    while (true) {
        int err = avcodec_receive_frame(codec_, frame_);
        if (err == 0) {
            // A frame may come in another size or format than the stream said (a resolution
            // change, or a spoilt stream): it is scaled to the texture's size, never read past.
            const auto format = AVPixelFormat(frame_->format);
            if (frame_->width <= 0 || frame_->height <= 0 || !sws_isSupportedInput(format)) {
                av_frame_unref(frame_);
                SetError(kVideoDecodeFailed, AVERROR_INVALIDDATA, "a frame has no size or an unknown pixel format");
                return AVERROR_INVALIDDATA;
            }
            // Keeps the present scaler while the frame's size and format stay the same, and
            // otherwise replaces it, so the result must be stored back.
            sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, format, width_, height_, AV_PIX_FMT_RGBA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!sws_) {
                av_frame_unref(frame_);
                SetError(kVideoDecodeFailed, 0, "cannot convert the video's pixels");
                return AVERROR(ENOMEM);
            }
            uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {width_ * 4, 0, 0, 0};
            sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
            av_frame_unref(frame_);
            // The index counts decoded pictures from 0 and does not come from timestamps; the
            // player compares it with time multiplied by frame rate.
            out.index = nextIndex_++;
            out.pixels.resize(size_t(width_) * size_t(height_));
            // Rows bottom-up, as the texture keeps them.
            for (int y = 0; y < height_; ++y) {
                // With a height of 4, output row 0 reads scaled row 3 and output row 3 reads row
                // 0.
                const uint8_t* row = rgba_.data() + size_t(height_ - 1 - y) * size_t(width_) * 4;
                Color32* to = out.pixels.data() + size_t(y) * size_t(width_);
                for (int x = 0; x < width_; ++x) to[x] = Color32(row[4 * x], row[4 * x + 1], row[4 * x + 2], 255);
            }
            return 0;
        }
        if (err == AVERROR_EOF) return 1;
        if (err != AVERROR(EAGAIN)) {
            SetError(kVideoDecodeFailed, err, "decoding failed: " + ErrorText(err));
            return err;
        }
        // The decoder wants input but the file has no more, so this too is the end.
        if (flushing_) return 1;
        err = av_read_frame(format_, packet_);
        if (err == AVERROR_EOF) {
            flushing_ = true;
            // A null packet starts draining: pictures the decoder held back for reordering still
            // come out of the following turns, until it reports the end.
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (err < 0) {
            SetError(kVideoCannotOpen, err, "reading failed: " + ErrorText(err));
            return err;
        }
        // Packets of other streams, such as sound, are dropped; err is then still the non-negative
        // result of the read.
        if (packet_->stream_index == stream_) err = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        if (err < 0 && err != AVERROR(EAGAIN)) {
            SetError(kVideoDecodeFailed, err, "decoding failed: " + ErrorText(err));
            return err;
        }
    }
}

// A failure is reported ahead of frames still in the queue. For a local source the call decodes on
// the spot and so never gives NotYet once open.
VideoDecoder::Next VideoDecoder::Read(VideoFrame& out) {
    if (status_ != Status::Open) return status_ == Status::Failed ? Next::Failed : Next::NotYet;
    if (!network_) {
        int r = DecodeOne(out);
        return r == 0 ? Next::Frame : r == 1 ? Next::End : Next::Failed;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!queue_.empty()) {
        out = std::move(queue_.front());
        queue_.pop_front();
        space_.notify_all();
        return Next::Frame;
    }
    // Tested only with the queue empty, so the last frames are handed out before the end is
    // reported.
    return ended_ ? Next::End : Next::NotYet;
}

// Refused for a network source, whose FFmpeg state belongs to the worker. The flush drops pictures
// from the old position and takes the decoder out of draining; without it, nothing could be
// decoded after the end was reached.
bool VideoDecoder::Rewind() {
    if (network_ || status_ != Status::Open) return false;
    if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_);
    flushing_ = false;
    nextIndex_ = 0;
    return true;
}

void VideoDecoder::Worker() {
    Open();
    if (status_ != Status::Open) return;
    while (!stop_) {
        VideoFrame f;
        // Decoding runs without the lock, so Read does not wait for it. The finished frame is held
        // here until there is room, in addition to those queued.
        int r = DecodeOne(f);
        std::unique_lock<std::mutex> lock(mutex_);
        if (r != 0) {
            // Set for an error as well as for the end; Read tells them apart by checking the
            // status first.
            ended_ = true;
            return;
        }
        space_.wait(lock, [&] { return stop_ || queue_.size() < kQueueFrames; });
        if (stop_) return;
        queue_.push_back(std::move(f));
    }
}

}  // namespace engine::detail
