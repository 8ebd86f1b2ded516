#include "platform/movie.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

#ifdef JW_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}
#endif

namespace plat {
namespace {

constexpr int kMaxMovieSide = 4096;
constexpr uint32_t kRefreshMs = 1000;  // the video is shown again at least this often

bool EndsMovie(const Msg& msg, int skip_key) {
  if (msg.message == WM_LBUTTONDOWN) return true;
  return msg.message == WM_KEYDOWN && (skip_key == -2 || static_cast<int>(msg.wParam) == skip_key);
}

// The movie's window procedure: everything gets default handling.
int64_t MovieProc(const Msg& msg) {
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

#ifdef JW_HAVE_FFMPEG

// The video stream of a movie file, frame after frame in presentation order.
class MovieReader {
 public:
  ~MovieReader() {
    if (scaled_[0]) av_freep(&scaled_[0]);
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool Open(const char* path, int width, int height) {
    av_log_set_level(AV_LOG_FATAL);
    if (avformat_open_input(&format_, path, nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return false;
    AVStream* st = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0 ||
        avcodec_open2(codec_, decoder, nullptr) < 0)
      return false;
    if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > kMaxMovieSide ||
        codec_->height > kMaxMovieSide)
      return false;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return false;
    if (av_image_alloc(scaled_, scaled_pitch_, width, height, AV_PIX_FMT_RGB555LE, 32) < 0)
      return false;
    width_ = width;
    height_ = height;
    time_base_ = st->time_base;
    start_ = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    AVRational rate = av_guess_frame_rate(format_, st, nullptr);
    interval_ms_ =
        rate.num > 0 && rate.den > 0 ? std::max<int64_t>(1, 1000LL * rate.den / rate.num) : 40;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      duration_ms_ = av_rescale_q(st->duration, time_base_, AVRational{1, 1000});
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
      duration_ms_ = format_->duration / 1000;
    return true;
  }

  int64_t DurationMs() const { return duration_ms_; }  // -1 when the file does not say
  int64_t IntervalMs() const { return interval_ms_; }

  // Decodes the next frame; false at the end of the video or on a decoder failure.
  bool Next(int64_t& pts_ms) {
    for (;;) {
      int r = avcodec_receive_frame(codec_, frame_);
      if (r == 0) {
        int64_t ts = frame_->best_effort_timestamp;
        pts_ms = ts == AV_NOPTS_VALUE ? last_pts_ + interval_ms_
                                      : av_rescale_q(ts - start_, time_base_, AVRational{1, 1000});
        last_pts_ = pts_ms;
        return true;
      }
      if (r != AVERROR(EAGAIN) || flushed_) return false;
      if (av_read_frame(format_, packet_) < 0) {
        avcodec_send_packet(codec_, nullptr);
        flushed_ = true;
        continue;
      }
      // A packet the decoder refuses is left out; the next key frame recovers.
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
    }
  }

  // The current frame scaled to the movie's rectangle, 5-5-5.
  const uint16_t* Scale(int& pitch) {
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                   static_cast<AVPixelFormat>(frame_->format), width_, height_,
                                   AV_PIX_FMT_RGB555LE, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return nullptr;
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, scaled_, scaled_pitch_);
    pitch = scaled_pitch_[0];
    return reinterpret_cast<const uint16_t*>(scaled_[0]);
  }

 private:
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  uint8_t* scaled_[4] = {};
  int scaled_pitch_[4] = {};
  int width_ = 0, height_ = 0;
  int stream_ = -1;
  AVRational time_base_{1, 1000};
  int64_t start_ = 0;
  int64_t interval_ms_ = 40;
  int64_t duration_ms_ = -1;
  int64_t last_pts_ = 0;
  bool flushed_ = false;
};

// A window-sized picture of which the movie's rectangle is shown.
class MovieScreen {
 public:
  MovieScreen(int x, int y, int width, int height)
      : w_(WindowWidth()), h_(WindowHeight()), pixels_(static_cast<size_t>(w_) * h_, 0) {
    rect_ = Rect{std::max(x, 0), std::max(y, 0), std::min(x + width, w_), std::min(y + height, h_)};
    x_ = x;
    y_ = y;
  }

  void Put(const uint16_t* frame, int pitch) {
    if (rect_.left >= rect_.right || rect_.top >= rect_.bottom) return;
    for (int row = rect_.top; row < rect_.bottom; ++row) {
      const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(frame) +
                                                          static_cast<size_t>(row - y_) * pitch);
      uint16_t* dst = &pixels_[static_cast<size_t>(row) * w_];
      for (int col = rect_.left; col < rect_.right; ++col) dst[col] = src[col - x_] & 0x7FFF;
    }
    Show();
  }

  void Show() {
    if (rect_.left < rect_.right && rect_.top < rect_.bottom)
      ShowRects(pixels_.data(), w_ * 2, &rect_, 1);
  }

 private:
  int w_, h_;
  std::vector<uint16_t> pixels_;
  Rect rect_;
  int x_, y_;
};

#endif

}  // namespace

bool MoviesSupported() {
#ifdef JW_HAVE_FFMPEG
  return true;
#else
  return false;
#endif
}

#ifdef JW_HAVE_FFMPEG

bool PlayMovie(const char* path, int x, int y, int width, int height, int skip_key) {
  bool sized = width > 0 && height > 0 && width <= kMaxMovieSide && height <= kMaxMovieSide;
  MovieReader movie;
  bool playable = sized && path && movie.Open(path, width, height);
  ShowSystemCursor(false);
  MovieScreen view(x, y, width, height);
  int64_t stop = playable ? movie.DurationMs() : 0;
  int64_t pts = 0;
  bool have = playable && movie.Next(pts);
  if (playable && !have) stop = 0;
  uint32_t start = Ticks();
  uint32_t shown_at = start;
  Msg last{};
  for (;;) {
    uint32_t now = Ticks();
    int64_t current = now - start;
    if (now - shown_at >= kRefreshMs) {
      view.Show();
      shown_at = now;
    }
    Msg msg;
    if (PeekMsg(msg, true)) {
      TranslateMsg(msg);
      MovieProc(msg);
      last = msg;
    }
    // Shows the latest frame that is due; frames that came due together show only the last.
    bool due = false;
    int64_t shown_pts = 0;
    const uint16_t* frame = nullptr;
    int pitch = 0;
    while (have && pts <= current) {
      frame = movie.Scale(pitch);
      shown_pts = pts;
      due = true;
      have = movie.Next(pts);
    }
    if (frame) {
      view.Put(frame, pitch);
      shown_at = now;
    }
    // After the last frame the movie lasts one frame longer, or to its stated end if sooner.
    if (due && !have) {
      int64_t end = shown_pts + movie.IntervalMs();
      stop = stop < 0 ? end : std::min(stop, end);
    }
    if (EndsMovie(last, skip_key) || (stop >= 0 && current >= stop)) break;
    Sleep(1);
  }
  ShowSystemCursor(true);
  // The game window repaints what the video covered.
  PostMsg(WM_PAINT, 0, 0);
  return playable;
}

#else

bool PlayMovie(const char*, int, int, int, int, int) {
  return false;
}

#endif

}  // namespace plat
