/*
 * Draws a short animation in memory and encodes it as MPEG-4 video in an AVI file through FFmpeg.
 * Places works out once what stays fixed for each pixel, then for each frame DrawFrame turns that
 * table into RGB, swscale converts it to YUV 4:2:0 and Encoder::Send passes it to the codec and
 * writes the packets that are ready. The steps must run in this order: open the codec, write the
 * header, send the frames, flush with a null frame, write the trailer.
 */
#include "jwtool/mkdata/gen_movie.h"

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
  // Unsigned arithmetic wraps, so negative lattice coordinates hash as well as positive ones.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Blends the hashes of the four surrounding lattice points with smoothed weights, so no creases
// show at cell borders. floor, unlike a plain cast, keeps negative input right: -0.3 gives cell -1
// and fraction 0.7.
double ValueNoise(double x, double y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// What a pixel's place on the disc fixes, the same in every frame.
struct Place {
  float dx, dy;    // from the centre
  float band;      // 0 at the inner edge, 1 at the outer edge of the ring; < 0 off the ring
  float groove;    // depth of the carved circle
  float nz;        // the ring's rounded cross-section
  float glow;      // the light around the ring, off it
  float c12, s12;  // cosine and sine of the carved motifs' phase
  float c24, s24;  // and of the fine ribs of the inner band
};

// One entry per pixel, row by row: DrawFrame relies on entry i belonging to the RGB bytes from i *
// 3.
std::vector<Place> Places() {
  const double cx = kWidth / 2.0, cy = kHeight / 2.0, outer = 120, inner = 42;
  std::vector<Place> places;
  places.reserve(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Place p{};
      p.dx = static_cast<float>(x - cx);
      p.dy = static_cast<float>(y - cy);
      double r = std::hypot(p.dx, p.dy), a = std::atan2(p.dy, p.dx);
      if (r >= inner && r <= outer) {
        double band = (r - inner) / (outer - inner);
        p.band = static_cast<float>(band);
        // 81 is the middle radius between 42 and 120; 2.5 pixels away the groove has faded to
        // about 0.37.
        p.groove = static_cast<float>(std::exp(-std::pow((r - 81) / 2.5, 2)));
        p.nz = static_cast<float>(std::sin(band * kPi));
        // Whole multiples of the angle meet without a seam where atan2 jumps from pi to -pi. The
        // band term slants the motifs into spirals.
        p.c12 = static_cast<float>(std::cos(12 * a + 6 * band));
        p.s12 = static_cast<float>(std::sin(12 * a + 6 * band));
        p.c24 = static_cast<float>(std::cos(24 * a));
        p.s24 = static_cast<float>(std::sin(24 * a));
      } else {
        p.band = -1;
        // The comparisons count as 0 or 1, so just one of the two falloffs applies.
        p.glow = static_cast<float>(std::exp(-std::pow((r - outer) / 15, 2)) * (r > outer) +
                                    std::exp(-std::pow((inner - r) / 12, 2)) * (r < inner));
      }
      places.push_back(p);
    }
  }
  return places;
}

// One frame in RGB: a jade ring (a bi) turning slowly, lit from a moving point, fading in
// and out.
void DrawFrame(const std::vector<Place>& places, std::vector<uint8_t>& rgb, int index, int count) {
  // Must match outer in Places, or the light no longer fits the ring.
  const double outer = 120;
  double t = static_cast<double>(index) / kFps;
  double total = static_cast<double>(count) / kFps;
  // Each fade lasts one second, or a quarter of a movie shorter than four: 2 s gives 0.5 s.
  double fading = std::min(1.0, total / 4);
  double fade = std::clamp(std::min(t, total - t) / fading, 0.0, 1.0);
  double turn = t * 0.35;
  double ct = std::cos(turn), st = std::sin(turn);
  // With the stored cosines and sines these give cos(phase - 12 * turn) by the angle-difference
  // formula, sparing trigonometric calls for each pixel.
  double c12 = std::cos(12 * turn), s12 = std::sin(12 * turn);
  double c24 = std::cos(24 * turn), s24 = std::sin(24 * turn);
  double light_x = std::cos(t * 0.9) * 0.6, light_y = -0.5;
  for (size_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    double rgbv[3] = {0, 0, 0};
    if (p.band >= 0) {
      // The sample point turns with the disc, and so do the veins.
      double ux = p.dx * ct + p.dy * st, uy = p.dy * ct - p.dx * st;
      double vein = ValueNoise(ux / 18, uy / 18) * 0.6 + ValueNoise(ux / 6, uy / 6) * 0.25;
      double clouds = 0.5 + 0.5 * (p.c12 * c12 + p.s12 * s12);
      double ribs = p.c24 * c24 + p.s24 * s24;
      double relief = p.band > 0.52 ? 0.85 + 0.15 * clouds : 0.9 + 0.1 * ribs;
      // Light: brighter on the side towards the light.
      double lit =
          0.35 +
          0.65 * p.nz * (0.6 + 0.4 * ((p.dx / outer) * light_x + (p.dy / outer) * light_y + 0.5));
      double shade = lit * relief * (1 - 0.55 * p.groove);
      rgbv[0] = (40 + 70 * vein) * shade;
      rgbv[1] = (120 + 110 * vein) * shade;
      rgbv[2] = (80 + 60 * vein) * shade;
      // Cut off at zero before the even power below, which would turn negative values into
      // highlights.
      double gloss = std::max(
          0.0, p.nz * (1 - std::hypot(p.dx / outer - light_x * 0.5, p.dy / outer - light_y * 0.5)));
      double g2 = gloss * gloss, g4 = g2 * g2;
      // The twelfth power keeps the highlight small: gloss 0.9 adds about 56, gloss 0.5 only 0.05.
      for (double& c : rgbv) c += 200 * g4 * g4 * g4;
    } else {
      rgbv[1] = 40 * p.glow;
      rgbv[2] = 25 * p.glow;
    }
    uint8_t* px = &rgb[i * 3];
    // Highlights can pass 255, and casting an out-of-range double is undefined, hence the clamp.
    for (int c = 0; c < 3; ++c)
      px[c] = static_cast<uint8_t>(std::clamp(rgbv[c] * fade, 0.0, 255.0));
  }
}

// Everything the encoder holds, released in one place.
struct Encoder {
  AVFormatContext* out = nullptr;
  AVCodecContext* codec = nullptr;
  // Owned by out and freed with it.
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    // The file handle hangs off out, so it is closed before the context goes.
    if (out && out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
  }

  // Sends a frame (null: the end) and writes every packet that comes out.
  bool Send(AVFrame* f) {
    if (avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      // EAGAIN means the codec wants another frame; EOF follows the flush.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may have chosen another time base when the header was written.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
};

}  // namespace

bool GenerateMovie(const std::string& path, int ms, std::string& error) {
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
  // Without B-frames, packets leave in display order.
  e.codec->max_b_frames = 0;
  e.codec->bit_rate = 1200000;
  // Has to be set before the codec is opened.
  if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = kWidth;
  e.frame->height = kHeight;
  e.scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  // Parameters are copied after opening, when the codec has filled in its final settings.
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
  // 10000 ms gives 250 frames; 50 ms rounds down to 1, and zero or less still gives 1.
  int count = std::max(1, ms * kFps / 1000);
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  std::vector<Place> places = Places();
  for (int i = 0; i < count; ++i) {
    DrawFrame(places, rgb, i, count);
    const uint8_t* planes[1] = {rgb.data()};
    const int pitches[1] = {kWidth * 3};
    // The encoder may still hold a reference to the last picture, which must not be overwritten.
    if (av_frame_make_writable(e.frame) < 0) {
      error = "cannot encode the movie";
      return false;
    }
    sws_scale(e.scaler, planes, pitches, 0, kHeight, e.frame->data, e.frame->linesize);
    // Counted in units of 1/25 s: frame 50 shows at 2 s.
    e.frame->pts = i;
    if (!e.Send(e.frame)) {
      error = "cannot encode the movie";
      return false;
    }
  }
  // Flushes packets the codec still holds before the trailer completes the file.
  if (!e.Send(nullptr) || av_write_trailer(e.out) < 0) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}

#else

// Keeps the same signature, so callers build either way and learn of the lack from the result.
bool GenerateMovie(const std::string&, int, std::string& error) {
  error = "this jwtool was built without FFmpeg";
  return false;
}

#endif

}  // namespace jwtool
