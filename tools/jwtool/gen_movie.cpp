#include "jwtool/gen_movie.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef JW_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#endif

namespace jwtool {

#ifdef JW_HAVE_FFMPEG

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kFps = 25;
constexpr double kPi = 3.14159265358979323846;

// Smooth value noise over the plane, for the stone's veins.
double Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double ValueNoise(double x, double y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// One frame in RGB: a jade ring (a bi) turning slowly, lit from a moving point, fading in
// and out.
void DrawFrame(std::vector<uint8_t>& rgb, int index, int count) {
  double t = static_cast<double>(index) / kFps;
  double total = static_cast<double>(count) / kFps;
  double fade = std::clamp(std::min(t / 1.0, (total - t) / 1.0), 0.0, 1.0);
  double turn = t * 0.35;
  double light_x = std::cos(t * 0.9) * 0.6, light_y = -0.5;
  const double cx = kWidth / 2.0, cy = kHeight / 2.0, outer = 120, inner = 42;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double dx = x - cx, dy = y - cy;
      double r = std::sqrt(dx * dx + dy * dy);
      double rgbv[3] = {0, 0, 0};
      if (r >= inner && r <= outer) {
        double a = std::atan2(dy, dx) - turn;
        // Rotate the sample point with the disc so that the veins turn with it.
        double ux = r * std::cos(a), uy = r * std::sin(a);
        double vein = ValueNoise(ux / 18, uy / 18) * 0.6 + ValueNoise(ux / 6, uy / 6) * 0.25;
        double band = (r - inner) / (outer - inner);
        double groove = std::exp(-std::pow((r - 81) / 2.5, 2));   // carved circle
        double clouds = 0.5 + 0.5 * std::cos(12 * a + 6 * band);  // carved motifs
        double relief = band > 0.52 ? 0.85 + 0.15 * clouds : 0.9 + 0.1 * std::cos(24 * a);
        // Light: a rounded cross-section, brighter towards the light.
        double nz = std::sin(band * kPi);
        double lit =
            0.35 +
            0.65 * nz * (0.6 + 0.4 * ((dx / outer) * light_x + (dy / outer) * light_y + 0.5));
        double shade = lit * relief * (1 - 0.55 * groove);
        rgbv[0] = (40 + 70 * vein) * shade;
        rgbv[1] = (120 + 110 * vein) * shade;
        rgbv[2] = (80 + 60 * vein) * shade;
        double spec = std::pow(std::max(0.0, nz * (1 - std::hypot(dx / outer - light_x * 0.5,
                                                                  dy / outer - light_y * 0.5))),
                               12);
        for (double& c : rgbv) c += 200 * spec;
      } else {
        // A soft glow around the disc.
        double glow = std::exp(-std::pow((r - outer) / 30, 2)) * (r > outer) +
                      std::exp(-std::pow((inner - r) / 12, 2)) * (r < inner);
        rgbv[1] = 40 * glow;
        rgbv[2] = 25 * glow;
      }
      uint8_t* px = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      for (int c = 0; c < 3; ++c)
        px[c] = static_cast<uint8_t>(std::clamp(rgbv[c] * fade, 0.0, 255.0));
    }
  }
}

// Everything the encoder holds, released in one place.
struct Encoder {
  AVFormatContext* out = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (out && out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
  }

  // Sends a frame (null: the end) and writes every packet that comes out.
  bool Send(AVFrame* f) {
    if (avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
};

}  // namespace

bool GenerateMovie(const std::string& path, std::string& error) {
  Encoder e;
  const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!mpeg4 || avformat_alloc_output_context2(&e.out, nullptr, "avi", path.c_str()) < 0) {
    error = "FFmpeg has no MPEG-4 encoder or AVI writer";
    return false;
  }
  e.stream = avformat_new_stream(e.out, nullptr);
  e.codec = avcodec_alloc_context3(mpeg4);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.stream || !e.codec || !e.frame || !e.packet) {
    error = "out of memory";
    return false;
  }
  e.codec->width = kWidth;
  e.codec->height = kHeight;
  e.codec->time_base = AVRational{1, kFps};
  e.codec->framerate = AVRational{kFps, 1};
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->gop_size = kFps;
  e.codec->max_b_frames = 0;
  e.codec->bit_rate = 1200000;
  if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = kWidth;
  e.frame->height = kHeight;
  e.scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (avcodec_open2(e.codec, mpeg4, nullptr) < 0 ||
      avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0 ||
      av_frame_get_buffer(e.frame, 0) < 0 || !e.scaler) {
    error = "cannot set up the MPEG-4 encoder";
    return false;
  }
  e.stream->time_base = e.codec->time_base;
  if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
      avformat_write_header(e.out, nullptr) < 0) {
    error = "cannot write " + path;
    return false;
  }
  int count = kMovieMs * kFps / 1000;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int i = 0; i < count; ++i) {
    DrawFrame(rgb, i, count);
    const uint8_t* planes[1] = {rgb.data()};
    const int pitches[1] = {kWidth * 3};
    if (av_frame_make_writable(e.frame) < 0) {
      error = "cannot encode the movie";
      return false;
    }
    sws_scale(e.scaler, planes, pitches, 0, kHeight, e.frame->data, e.frame->linesize);
    e.frame->pts = i;
    if (!e.Send(e.frame)) {
      error = "cannot encode the movie";
      return false;
    }
  }
  if (!e.Send(nullptr) || av_write_trailer(e.out) < 0) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}

#else

bool GenerateMovie(const std::string&, std::string& error) {
  error = "this jwtool was built without FFmpeg";
  return false;
}

#endif

}  // namespace jwtool
