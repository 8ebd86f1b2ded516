// The movie decoder on FFmpeg's libraries, built as a module of its own.
#include <algorithm>
#include <cstdint>

#include "platform/movie_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

using plat::kMaxMovieSide;

// Open has to succeed before Next, and Next has to return true before Scale, because Scale
// converts whatever picture frame_ holds at that moment. As the two are separate, a caller can
// pass over a picture by calling Next again without paying for its conversion.
class FfmpegMovieReader final : public plat::MovieReader {
 public:
  ~FfmpegMovieReader() override {
    // These calls accept null pointers, so the destructor also cleans up after an Open that
    // stopped halfway. scaled_[0] is the start of the one block that av_image_alloc made.
    if (scaled_[0]) av_freep(&scaled_[0]);
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool Open(const char* path, int width, int height) override {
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
    // The limit applies to the movie's own size; `width` and `height` are the size of the output.
    if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > kMaxMovieSide ||
        codec_->height > kMaxMovieSide)
      return false;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return false;
    // Rows are padded to 32 bytes, so the pitch can exceed two bytes per pixel: 100 pixels need
    // 200 bytes but take 224.
    if (av_image_alloc(scaled_, scaled_pitch_, width, height, AV_PIX_FMT_RGB555LE, 32) < 0)
      return false;
    width_ = width;
    height_ = height;
    time_base_ = st->time_base;
    start_ = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    AVRational rate = av_guess_frame_rate(format_, st, nullptr);
    // 25/1 gives 40 ms and 30000/1001 gives 33; a rate above 1000 would round down to 0 and is
    // raised to 1.
    interval_ms_ =
        rate.num > 0 && rate.den > 0 ? std::max<int64_t>(1, 1000LL * rate.den / rate.num) : 40;
    // The stream's duration counts in its own time base, the container's in microseconds. With
    // neither known, the duration stays -1.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      duration_ms_ = av_rescale_q(st->duration, time_base_, AVRational{1, 1000});
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
      duration_ms_ = format_->duration / 1000;
    return true;
  }

  int64_t DurationMs() const override { return duration_ms_; }
  int64_t IntervalMs() const override { return interval_ms_; }

  bool Next(int64_t& pts_ms) override {
    for (;;) {
      // The decoder is asked before it is fed, since it may still hold pictures from earlier
      // packets; EAGAIN means that it needs another one.
      int r = avcodec_receive_frame(codec_, frame_);
      if (r == 0) {
        int64_t ts = frame_->best_effort_timestamp;
        // A picture without a timestamp is placed one interval after the last: 400 becomes 440 at
        // 40 ms.
        pts_ms = ts == AV_NOPTS_VALUE ? last_pts_ + interval_ms_
                                      : av_rescale_q(ts - start_, time_base_, AVRational{1, 1000});
        last_pts_ = pts_ms;
        return true;
      }
      if (r != AVERROR(EAGAIN) || flushed_) return false;
      // A read error counts as the end of the movie. The null packet makes the decoder hand out
      // the pictures it still holds.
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

  const uint16_t* Scale(int& pitch) override {
    // The scaler is reused until the picture's size or format changes, then rebuilt.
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

}  // namespace

// The caller owns the reader, and the module must stay loaded until it is deleted.
extern "C" __attribute__((visibility("default"))) plat::MovieReader* jw_new_movie_reader() {
  return new FfmpegMovieReader;
}
