// Synthesised sounds and music. Everything is made from sines, noise and plucked strings; the
// music is pentatonic, a few bars long and loops without a seam (notes that ring past the end
// sound on at the start, and the reverberation runs round the loop).
#include "jwtool/mkdata/gen_audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "a_lib/wave.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Effects are mono at this rate, which is also the default of Track; music loops are stereo at
// kMusicRate, handed over by Loop::Voice. The primitives turn seconds into samples through
// Track::rate, so the same primitive serves both.
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;

// Equal temperament around note 69 at 440 Hz, twelve notes to a doubling: note 60 gives about
// 261.6 Hz. Fractions of a note are allowed.
double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// ---- sound primitives, writing into a mono float signal

// Where a primitive writes: a mono signal that grows as needed (effects), or the two
// channels of a music loop with the gains of a pan, wrapping round at the loop's end.
struct Track {
  // The signals are borrowed. Primitives take a Track by value, but the copies point at the same
  // vectors, so sounds drawn one after another are summed, and the vectors must outlive the Track.
  std::vector<float>* left;
  // Null selects the growing mono mode, in which the gains are not applied. When set, it must be
  // as long as left, because Add wraps both by left's size.
  std::vector<float>* right = nullptr;
  int rate = kEffectRate;
  float gain_left = 1.0f, gain_right = 0.0f;

  // Mixes one sample in; it never overwrites. The index must not be negative, as it is cast to an
  // unsigned type.
  void Add(int64_t i, double v) {
    size_t at = static_cast<size_t>(i);
    if (right) {
      // A note ringing past the loop's end lands at its start: in a loop of 1000 frames, index
      // 1005 adds to frame 5. The loop must not be empty.
      at %= left->size();
      (*left)[at] += static_cast<float>(v * gain_left);
      (*right)[at] += static_cast<float>(v * gain_right);
      return;
    }
    // Grows by half as much again, so that a long sound causes few reallocations: index 0 makes
    // 1024 samples, index 1024 makes 2560. The surplus zeros at the end are cut off later by
    // ToPcm.
    if (at >= left->size()) left->resize(at + at / 2 + 1024, 0.0f);
    (*left)[at] += static_cast<float>(v);
  }
};

// Envelope: linear attack, then exponential decay with time constant tau (0: none), and a
// short fade over the last 5 ms so that nothing clicks. Advanced one sample at a time.
class Envelope {
 public:
  // At 22050 Hz a sound of 0.05 s ends at sample 1102 and starts fading after sample 992. A sound
  // shorter than 5 ms has a negative fade start and so fades from its first sample. With tau 0 the
  // decay factor is 1 and the level holds.
  Envelope(int rate, double dur, double attack, double tau)
      : attack_n_(attack * rate),
        fade_from_(static_cast<int64_t>((dur - 0.005) * rate)),
        fade_n_(0.005 * rate),
        end_(static_cast<int64_t>(dur * rate)),
        decay_(tau > 0 ? std::exp(-1.0 / (tau * rate)) : 1.0) {}

  // Must be called once per sample, in order, since the position and the decayed level are state.
  // The level only starts to fall when the attack is over, so the peak is close to 1 however long
  // the attack. With an attack of 0 the first branch is not taken, and nothing is divided by zero.
  double Next() {
    double e = i_ < attack_n_ ? i_ / attack_n_ : (level_ *= decay_);
    if (i_ > fade_from_) e *= std::max(0.0, (end_ - i_) / fade_n_);
    ++i_;
    return e;
  }

 private:
  double attack_n_;
  int64_t fade_from_;
  double fade_n_;
  int64_t end_;
  double decay_;
  double level_ = 1.0;
  int64_t i_ = 0;
};

// One cycle of a sum of harmonics, read with linear interpolation.
class Wavetable {
 public:
  static constexpr int kSize = 2048;
  // Entry h of the harmonics is the strength of the tone h + 1 times the fundamental, so {1.0,
  // 0.0, 0.3} is a fundamental and its third harmonic. The table has one entry more than kSize so
  // that At can read the right neighbour of the last step.
  Wavetable(const std::vector<double>& harmonics, double top_frequency, int rate)
      : table_(kSize + 1) {
    for (int i = 0; i <= kSize; ++i) {
      double v = 0.0;
      // Harmonics at or above 0.45 of the sample rate are left out, as they would fold back as
      // false tones. The test uses the highest pitch of a glide: at 22050 Hz the limit is 9922.5
      // Hz, so a tone that peaks at 1900 Hz keeps at most five harmonics.
      for (size_t h = 0; h < harmonics.size(); ++h)
        if (top_frequency * (h + 1) < rate * 0.45)
          v += harmonics[h] * std::sin(2 * kPi * (h + 1) * i / kSize);
      table_[i] = v;
    }
  }
  double At(double phase) const {  // phase in cycles, 0..1
    // The phase must stay below 1: a phase of 1 would read past the table. Tone ensures this by
    // removing the whole cycles after each step. Phase 0.25 reads entry 512.
    double x = phase * kSize;
    int i = static_cast<int>(x);
    return table_[i] + (table_[i + 1] - table_[i]) * (x - i);
  }

 private:
  std::vector<double> table_;
};

// A tone with harmonics, its pitch gliding exponentially from f0 to f1, with vibrato.
void Tone(Track out, double t0, double dur, double f0, double f1, double amp, double attack,
          double tau, const std::vector<double>& harmonics = {1.0}, double vibrato = 0.0) {
  int64_t start = static_cast<int64_t>(t0 * out.rate);
  int64_t n = static_cast<int64_t>(dur * out.rate);
  // Leaves before the glide is worked out, which divides by the sample count.
  if (n <= 0) return;
  Wavetable wave(harmonics, std::max(f0, f1), out.rate);
  Envelope env(out.rate, dur, attack, tau);
  // The factor per sample whose n-th power is f1 / f0, so the pitch arrives at f1 as the tone
  // ends. Both frequencies must be above zero.
  double glide = std::pow(f1 / f0, 1.0 / static_cast<double>(n));
  double f = f0, phase = 0.0;
  // Vibrato at 5 Hz from 150 ms on, by a rotating phasor.
  double vc = 1.0, vs = 0.0, rc = std::cos(2 * kPi * 5.0 / out.rate),
         rs = std::sin(2 * kPi * 5.0 / out.rate);
  int64_t vibrato_from = static_cast<int64_t>(0.15 * out.rate);
  for (int64_t i = 0; i < n; ++i) {
    double step = f / out.rate;
    if (vibrato > 0 && i > vibrato_from) {
      // The new cosine is held in c because the next line still needs the old one. The sine starts
      // from 0, so the vibrato sets in without a jump in pitch; a depth of 0.004 sways the pitch
      // by 0.4 percent either way.
      double c = vc * rc - vs * rs;
      vs = vs * rc + vc * rs;
      vc = c;
      step *= 1.0 + vibrato * vs;
    }
    // The phase is summed up step by step instead of being computed from the time, so the waveform
    // stays continuous while the pitch glides or sways.
    phase += step;
    phase -= std::floor(phase);
    f *= glide;
    out.Add(start + i, amp * wave.At(phase) * env.Next());
  }
}

// Noise through a one-pole low-pass whose corner sweeps from lp0 to lp1 Hz, then a one-pole
// high-pass at hp Hz (none for 0).
void Noise(Track out, Rng& rng, double t0, double dur, double amp, double attack, double tau,
           double lp0, double lp1, double hp) {
  int64_t start = static_cast<int64_t>(t0 * out.rate);
  int64_t n = static_cast<int64_t>(dur * out.rate);
  if (n <= 0) return;
  Envelope env(out.rate, dur, attack, tau);
  // Same scheme as the glide in Tone: the corner is multiplied by this once per sample and reaches
  // lp1 at the end, so lp0 and lp1 must be above zero.
  double sweep = std::pow(lp1 / lp0, 1.0 / static_cast<double>(n));
  double corner = lp0, a = 0.0;
  double low = 0.0, high_in = 0.0, high = 0.0;
  // With hp at 0 this is 1, and the high-pass result is computed but not used.
  double a_hp = 1.0 / (1.0 + 2 * kPi * hp / out.rate);
  for (int64_t i = 0; i < n; ++i) {
    // The exponential is refreshed only every 32 samples to save time, while the corner itself
    // moves on with each one. Sample 0 refreshes it too, so the coefficient is set before its
    // first use. A corner of 900 Hz at 22050 Hz gives about 0.226.
    if (i % 32 == 0) a = 1.0 - std::exp(-2 * kPi * corner / out.rate);
    corner *= sweep;
    // One random number is drawn per sample, so the length of a noise decides what the next user
    // of the same generator gets.
    low += a * (rng.Noise() - low);
    high = a_hp * (high + low - high_in);
    high_in = low;
    out.Add(start + i, amp * (hp > 0 ? high : low) * env.Next());
  }
}

// A bell: inharmonic partials, the higher ones dying sooner.
void Bell(Track out, double t0, double f, double amp, double tau) {
  static const double kPartials[][2] = {
      {1.0, 1.0}, {2.0, 0.45}, {2.76, 0.35}, {4.07, 0.18}, {5.4, 0.1}};
  for (const auto& p : kPartials) {
    // Partials too high for the sample rate are skipped: at 22050 Hz a bell of 3136 Hz keeps the
    // first three, up to about 8655 Hz, and drops the two above.
    if (f * p[0] > out.rate * 0.45) continue;
    // The fundamental decays with tau itself, the partial at 5.4 with tau / 2.76. Six time
    // constants leave about 0.25 percent of the level, so the tone can stop there.
    double t = tau / (0.6 + 0.4 * p[0]);
    Tone(out, t0, std::min(6 * t, 4.0), f * p[0], f * p[0], amp * p[1], 0.002, t);
  }
}

// A plucked string (Karplus-Strong, tuned with an all-pass for the fraction of a sample).
void Pluck(Track out, Rng& rng, double t0, double f, double amp, double dur, double brightness) {
  double period = out.rate / f;
  // The delay line holds whole samples only, and the loop's delay must add up to one period for
  // the string to be in tune. For 440 Hz at 44100 Hz the period is 100.23: the line takes 99, the
  // averaging 0.5 and the all-pass the remaining 0.73, which makes c about 0.158.
  int len = static_cast<int>(period - 0.5);
  // A pitch this close to the sample rate leaves no usable line, so nothing is drawn.
  if (len < 2) return;
  // The averaging filter delays by half a sample; the all-pass makes up the rest.
  double frac = period - len - 0.5;
  double c = (1.0 - frac) / (1.0 + frac);
  std::vector<double> line(static_cast<size_t>(len));
  double smooth = 0.0;
  for (double& x : line) {
    // The string starts as noise, smoothed by brightness: 1 keeps the raw noise, smaller values
    // give a duller pluck. This draws as many random numbers as the line is long.
    smooth += brightness * (rng.Noise() - smooth);
    x = smooth;
  }
  int64_t start = static_cast<int64_t>(t0 * out.rate);
  int64_t n = static_cast<int64_t>(dur * out.rate);
  // The factor is applied once per trip round the line, and there are dur * f trips. At 261.6 Hz
  // over 0.9 s that is about 235 trips at 0.971 each, which multiply to 0.001.
  double decay = std::pow(0.001, 1.0 / (dur * f));  // -60 dB over the duration
  double prev = 0.0, ap_x = 0.0, ap_y = 0.0;
  size_t at = 0;
  // The decay comes from the string itself, so the envelope only adds a 1 ms attack and the
  // closing fade.
  Envelope env(out.rate, dur, 0.001, 0.0);
  for (int64_t i = 0; i < n; ++i) {
    double x = line[at];
    double avg = 0.5 * (x + prev) * decay;
    prev = x;
    // The all-pass passes all frequencies equally strongly and only delays them, so it corrects
    // the pitch without changing the tone colour.
    double y = c * avg + ap_x - c * ap_y;
    ap_x = avg;
    ap_y = y;
    // The filtered sample replaces the one just read and is heard again one trip later. The output
    // takes x, the value before filtering, so the first period is the starting noise itself.
    line[at] = y;
    if (++at == line.size()) at = 0;
    out.Add(start + i, amp * x * env.Next());
  }
}

// Low drum: a sine falling in pitch with a thump of noise.
void Drum(Track out, Rng& rng, double t0, double f, double amp, double tau) {
  // Starts at 1.6 times the pitch and falls to f. Five time constants bring the level below one
  // percent before the tone is cut.
  Tone(out, t0, tau * 5, f * 1.6, f, amp, 0.002, tau, {1.0, 0.2});
  Noise(out, rng, t0, 0.06, amp * 0.5, 0.001, 0.015, 900, 300, 0);
}

void WoodBlock(Track out, double t0, double f, double amp) {
  Tone(out, t0, 0.12, f, f * 0.97, amp, 0.001, 0.025, {1.0, 0.0, 0.3});
}

void Cymbal(Track out, Rng& rng, double t0, double amp, double tau) {
  Noise(out, rng, t0, tau * 5, amp, 0.001, tau, 12000, 9000, 4000);
}

void Gong(Track out, double t0, double f, double amp, double tau) {
  // Unlike in Bell, the partials are not checked against the sample rate here; one that is too
  // high gets an empty wavetable from Tone and is silent. Each partial starts one percent sharp
  // and settles.
  static const double kPartials[][2] = {
      {1.0, 1.0}, {1.48, 0.6}, {2.1, 0.45}, {2.83, 0.3}, {3.7, 0.15}};
  for (const auto& p : kPartials)
    Tone(out, t0, std::min(tau * 4, 6.0), f * p[0] * 1.01, f * p[0], amp * p[1], 0.02,
         tau / (0.7 + 0.3 * p[0]));
}

// ---- effects

using Effect = std::vector<float>;

// The effect as 16-bit PCM with its peak at `peak`, ending where it has died away to -40 dB
// or at 2.5 s, with a fade there.
std::vector<int16_t> ToPcm(const std::vector<float>& s, double peak) {
  // The tiny floor prevents a division by zero. A signal of pure silence has no sample above the
  // threshold, so the result is empty, which the caller treats as no sound.
  float top = 1e-9f;
  for (float v : s) top = std::max(top, std::fabs(v));
  size_t end = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::fabs(s[i]) > top * 0.01f) end = i + 1;
  size_t longest = kEffectRate * 5 / 2;
  // A sound cut off at 2.5 s (55125 samples) is still audible there and gets a fade of 0.2 s; one
  // that has died away needs only 0.02 s.
  size_t fade = end > longest ? kEffectRate / 5 : kEffectRate / 50;
  end = std::min(end, longest);
  // The fade must not be longer than the sound, which may be only a few samples.
  fade = std::min(fade, end);
  double scale = peak * 32767.0 / top;
  std::vector<int16_t> pcm(end);
  for (size_t i = 0; i < end; ++i) {
    double v = s[i] * scale;
    // The gain falls from fade / (fade + 1) at the first faded sample to 1 / (fade + 1) at the
    // last, so no sample is wasted on full silence.
    if (i + fade >= end) v *= static_cast<double>(end - i) / static_cast<double>(fade + 1);
    pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(v, -32767.0, 32767.0)));
  }
  return pcm;
}

// Notes of the pentatonic scale from C: degree d, octave o above C4.
double Penta(int degree, int octave = 0) {
  static const int kSteps[5] = {0, 2, 4, 7, 9};
  // Division rounds towards zero in C++, so negative degrees are shifted by 4 to round down.
  // Degree 7 is one octave up plus step 2, note 76; degree -1 is one octave down plus step 4, note
  // 57.
  int o = octave + (degree >= 0 ? degree / 5 : (degree - 4) / 5);
  int d = ((degree % 5) + 5) % 5;
  return Midi(60 + 12 * o + kSteps[d]);
}

// The notes start step seconds apart but ring for longer than that, so they overlap and are summed
// by the Track.
void Arpeggio(Track t, Rng& rng, double t0, double step, std::vector<int> degrees, double amp,
              double ring) {
  for (size_t i = 0; i < degrees.size(); ++i)
    Pluck(t, rng, t0 + step * i, Penta(degrees[i]), amp, ring, 0.6);
}

Effect ScreenSound(int n) {
  Effect s;
  Track t{&s};
  // Seeded from the number alone, so a sound comes out the same in each run.
  Rng rng(static_cast<uint32_t>(n) + 1000);
  switch (n) {
    case 0:  // button
      Tone(t, 0, 0.05, 1900, 1500, 0.8, 0.001, 0.012, {1.0, 0.2});
      Noise(t, rng, 0, 0.01, 0.3, 0.0005, 0.003, 6000, 6000, 0);
      break;
    case 2:  // tab, page arrow
      Tone(t, 0, 0.04, 1200, 1200, 0.7, 0.001, 0.015, {1.0, 0.3});
      Tone(t, 0.045, 0.05, 1600, 1600, 0.7, 0.001, 0.015, {1.0, 0.3});
      break;
    case 3:  // level up
      Arpeggio(t, rng, 0, 0.07, {5, 6, 7, 8, 9, 10}, 0.6, 0.9);
      Bell(t, 0.42, Penta(10), 0.5, 0.6);
      break;
    case 4:  // achievement
      Bell(t, 0, Penta(8), 0.5, 0.8);
      Bell(t, 0.12, Penta(11), 0.4, 0.8);
      Noise(t, rng, 0.1, 0.6, 0.05, 0.1, 0.2, 9000, 7000, 5000);
      break;
    case 5:  // sale: coins
      Bell(t, 0, 2637, 0.6, 0.12);
      Bell(t, 0.08, 3136, 0.6, 0.18);
      break;
    case 6:  // reward
      Arpeggio(t, rng, 0, 0.09, {3, 5, 7, 8}, 0.6, 1.0);
      Bell(t, 0.36, Penta(10), 0.4, 0.7);
      break;
    case 7:  // a character joins
      Gong(t, 0, 130, 0.35, 0.7);
      Arpeggio(t, rng, 0.05, 0.05, {0, 2, 4, 5}, 0.5, 1.2);
      break;
    case 8:  // a character placed
      Tone(t, 0, 0.2, 140, 70, 0.9, 0.002, 0.05);
      Noise(t, rng, 0, 0.08, 0.4, 0.001, 0.02, 600, 200, 0);
      break;
    case 9:  // a city opens
      Arpeggio(t, rng, 0, 0.035, {0, 2, 3, 5, 7}, 0.5, 1.5);
      Bell(t, 0.2, Penta(7), 0.3, 0.9);
      break;
    case 10:  // our phase
      Drum(t, rng, 0, 90, 0.9, 0.12);
      Drum(t, rng, 0.18, 90, 0.9, 0.12);
      Bell(t, 0.36, Penta(7), 0.4, 0.6);
      break;
    case 11:  // enemy phase
      Drum(t, rng, 0, 70, 0.9, 0.15);
      Drum(t, rng, 0.16, 70, 0.8, 0.15);
      Drum(t, rng, 0.32, 60, 1.0, 0.2);
      // Two tones a semitone apart, about 82.4 and 87.3 Hz, rub against each other and beat some
      // five times a second.
      Tone(t, 0.32, 0.7, Midi(40), Midi(40), 0.3, 0.05, 0.3, {1.0, 0.5, 0.3});
      Tone(t, 0.32, 0.7, Midi(41), Midi(41), 0.2, 0.05, 0.3, {1.0, 0.5});
      break;
    case 19:  // medicine
      Bell(t, 0, 1500, 0.6, 0.15);
      Bell(t, 0.05, 2250, 0.3, 0.1);
      break;
    case 20:  // book
      Noise(t, rng, 0, 0.07, 0.6, 0.005, 0.03, 6000, 3000, 1500);
      Noise(t, rng, 0.09, 0.09, 0.5, 0.005, 0.04, 5000, 2500, 1500);
      break;
    case 21:  // refused
      Tone(t, 0, 0.12, 165, 160, 0.5, 0.004, 0.0, {1.0, 0.0, 0.33, 0.0, 0.2});
      Tone(t, 0.15, 0.16, 150, 140, 0.5, 0.004, 0.0, {1.0, 0.0, 0.33, 0.0, 0.2});
      break;
    case 22:  // material
      WoodBlock(t, 0, 620, 0.8);
      Noise(t, rng, 0, 0.04, 0.3, 0.001, 0.01, 3000, 1000, 300);
      break;
    case 24:  // dismiss
      Tone(t, 0, 0.1, 880, 860, 0.6, 0.002, 0.05, {1.0, 0.25});
      Tone(t, 0.1, 0.18, 660, 620, 0.6, 0.002, 0.07, {1.0, 0.25});
      break;
    case 26:  // skill learned
      Tone(t, 0, 0.5, 400, 1600, 0.25, 0.05, 0.3, {1.0, 0.3, 0.15});
      Noise(t, rng, 0, 0.6, 0.08, 0.1, 0.3, 3000, 12000, 3000);
      Bell(t, 0.45, Penta(10), 0.5, 0.8);
      break;
    case 27:  // carry
      Noise(t, rng, 0, 0.3, 0.7, 0.08, 0.0, 300, 3000, 150);
      break;
    case 28:  // victory
      Arpeggio(t, rng, 0, 0.12, {5, 7, 8, 10}, 0.6, 1.4);
      Gong(t, 0.48, 196, 0.4, 1.0);
      break;
    case 29:  // defeat
      Arpeggio(t, rng, 0, 0.22, {4, 3, 2, 1}, 0.55, 1.2);
      Gong(t, 0.88, 98, 0.45, 1.2);
      break;
    default:  // pick-up sounds and other screen sounds: a small chime of its own
      // The pluck repeats every 7 numbers and the bell every 5, so a pair of pitches returns only
      // after 35 numbers.
      Pluck(t, rng, 0, Penta(5 + n % 7), 0.6, 0.5, 0.7);
      Bell(t, 0.06, Penta(8 + n % 5), 0.35, 0.25);
      break;
  }
  return s;
}

Effect FigureSound(const std::string& kind, int n) {
  Effect s;
  Track t{&s};
  // The fourth letter is part of the seed because atta, attb and attc differ only there. The kind
  // must therefore have at least four letters.
  Rng rng(static_cast<uint32_t>(n) * 131 + static_cast<uint32_t>(kind[0]) * 7 + kind[3]);
  double v = rng.Range(0.85, 1.2);  // each figure sounds a little different
  if (kind == "walk") {
    for (int step = 0; step < 2; ++step)
      Noise(t, rng, step * 0.2, 0.07, 0.7, 0.004, 0.02, 1400 * v, 500 * v, 80);
  } else if (kind == "jump") {
    Noise(t, rng, 0, 0.3, 0.5, 0.05, 0.0, 500, 2500 * v, 200);
    Tone(t, 0, 0.25, 220 * v, 520 * v, 0.25, 0.02, 0.1);
  } else if (kind == "atta" || kind == "attb" || kind == "attc") {
    double power = kind == "atta" ? 0.7 : kind == "attb" ? 0.85 : 1.0;
    // The swish runs for 0.18 s and the blow lands at 0.15 s, so the two overlap slightly. Power
    // scales both, from 0.7 for atta to 1.0 for attc.
    Noise(t, rng, 0, 0.18, 0.5 * power, 0.04, 0.0, 600, 5000 * v, 300);
    Tone(t, 0.15, 0.2, 160 * v, 70 * v, 0.8 * power, 0.002, 0.05);
    Noise(t, rng, 0.15, 0.07, 0.5 * power, 0.001, 0.02, 2500, 700, 0);
    if (kind == "attc") Bell(t, 0.15, 1900 * v, 0.25, 0.2);
  } else if (kind == "heal") {
    Arpeggio(t, rng, 0, 0.06, {7, 8, 9, 10, 12}, 0.35, 0.7);
    Noise(t, rng, 0, 0.6, 0.06, 0.1, 0.3, 6000, 12000, 4000);
  } else if (kind == "hurt") {
    Noise(t, rng, 0, 0.08, 0.6, 0.001, 0.02, 3000, 800, 100);
    Tone(t, 0.01, 0.22, 320 * v, 150 * v, 0.6, 0.01, 0.08, {1.0, 0.5, 0.3, 0.2});
  } else {  // dead
    Tone(t, 0, 0.9, 420 * v, 70 * v, 0.5, 0.01, 0.35, {1.0, 0.4, 0.25});
    Noise(t, rng, 0.1, 0.8, 0.25, 0.05, 0.3, 1500, 300, 50);
  }
  return s;
}

Effect WeaponSound(const std::string& kind, int n) {
  Effect s;
  Track t{&s};
  // The second letter tells the kinds apart, as sword and stick begin with the same one.
  Rng rng(static_cast<uint32_t>(n) * 977 + static_cast<uint32_t>(kind[1]));
  // The four variants that GenerateEffects asks for, 0 to 3, rise in pitch from 1.0 to 1.36 times
  // the base.
  double v = 1.0 + 0.12 * n;
  if (kind == "hand") {
    Tone(t, 0, 0.15, 170 * v, 60 * v, 0.9, 0.002, 0.04);
    Noise(t, rng, 0, 0.06, 0.6, 0.001, 0.015, 1800, 600, 0);
  } else if (kind == "sword") {
    Noise(t, rng, 0, 0.1, 0.35, 0.03, 0.0, 3000, 9000, 2000);
    Bell(t, 0.08, 1750 * v, 0.5, 0.25);
    Bell(t, 0.08, 2630 * v, 0.3, 0.18);
  } else {  // stick
    WoodBlock(t, 0, 480 * v, 0.8);
    WoodBlock(t, 0, 1130 * v, 0.35);
    Noise(t, rng, 0, 0.05, 0.4, 0.001, 0.012, 2500, 800, 200);
  }
  return s;
}

Effect EventSound(int n) {
  Effect s;
  Track t{&s};
  Rng rng(static_cast<uint32_t>(n) * 313 + 5);
  // The root repeats every 5 numbers and the gong's pitch every 4, so the combination returns
  // after 20.
  int root = n % 5;
  Gong(t, 0, 110 * (1 + 0.1 * (n % 4)), 0.3, 1.0);
  Arpeggio(t, rng, 0.05, 0.06, {root, root + 2, root + 4, root + 5}, 0.5, 1.6);
  Bell(t, 0.4, Penta(root + 10), 0.3, 0.8);
  return s;
}

Effect SkillSound(const std::string& kind, int n) {
  Effect s;
  Track t{&s};
  Rng rng(static_cast<uint32_t>(n) * 7919 + static_cast<uint32_t>(kind[0]));
  double v = rng.Range(0.8, 1.3);
  if (kind == "start") {  // gathering
    // The attack takes 0.3 of the 0.45 s and there is no decay, so the sound swells until the
    // closing fade.
    Noise(t, rng, 0, 0.45, 0.5, 0.3, 0.0, 300 * v, 4000 * v, 150);
    Tone(t, 0, 0.45, 200 * v, 700 * v, 0.25, 0.3, 0.0, {1.0, 0.3});
  } else if (kind == "progress") {  // the skill under way
    // The number picks one of three characters: chimes of random pitch, a rush of noise, or a low
    // rumble with vibrato.
    int style = n % 3;
    if (style == 0) {
      for (int i = 0; i < 8; ++i) Bell(t, i * 0.1, Penta(5 + rng.Int(8)), 0.25, 0.3);
    } else if (style == 1) {
      Noise(t, rng, 0, 0.9, 0.6, 0.2, 0.0, 800 * v, 2500 * v, 300);
    } else {
      Tone(t, 0, 0.9, 90 * v, 60 * v, 0.5, 0.1, 0.0, {1.0, 0.6, 0.4, 0.3, 0.2}, 0.02);
      Noise(t, rng, 0, 0.9, 0.2, 0.2, 0.0, 1200, 600, 100);
    }
  } else {  // end: the blow lands
    if (n % 2 == 0) {
      Tone(t, 0, 0.6, 100 * v, 40 * v, 0.9, 0.002, 0.15, {1.0, 0.3});
      Noise(t, rng, 0, 0.4, 0.6, 0.002, 0.1, 3000, 200, 0);
    } else {
      Arpeggio(t, rng, 0, 0.04, {10, 9, 8, 7}, 0.4, 0.6);
      Noise(t, rng, 0, 0.4, 0.1, 0.01, 0.15, 12000, 8000, 5000);
    }
  }
  return s;
}

// The letters and the number of an effect name such as "atta012".
bool SplitName(const std::string& stem, std::string& letters, int& number, size_t& digits) {
  // "atta012" gives "atta", 12 and 3 digits. The letters may be empty, as in "003". The digit
  // count is returned so that the caller can insist on a width; with at most three digits the
  // number cannot overflow.
  size_t i = 0;
  while (i < stem.size() && std::isalpha(static_cast<unsigned char>(stem[i]))) ++i;
  letters = stem.substr(0, i);
  digits = stem.size() - i;
  if (digits == 0 || digits > 3) return false;
  number = 0;
  for (size_t k = i; k < stem.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(stem[k]))) return false;
    number = number * 10 + (stem[k] - '0');
  }
  return true;
}

// ---- music

// The five modes of the pentatonic scale, as steps above their tonic.
constexpr int kModes[5][5] = {
    {0, 2, 4, 7, 9},   // gong
    {0, 2, 5, 7, 10},  // shang
    {0, 3, 5, 8, 10},  // jue
    {0, 2, 5, 7, 9},   // zhi
    {0, 3, 5, 7, 10},  // yu
};
// The values index kModes, so both must keep the same order; PieceOf also casts the numbers 0 to 4
// to this type.
enum Mode { kGong, kShang, kJue, kZhi, kYu };
enum Style { kCalm, kBright, kGrand, kMarch, kBattle, kTense, kSad };

struct Piece {
  int number;
  Style style;
  Mode mode;
  int tonic;  // MIDI note of scale step 0; the melody sounds an octave and more above it
  int bpm;
  // Melody closes a phrase in every fourth bar, so a multiple of four is needed for the loop to
  // end on a cadence. The chords change every two bars.
  int bars;
};

constexpr Piece kMusic[] = {
    {1, kCalm, kZhi, 55, 92, 8},       {2, kBright, kGong, 48, 104, 8},
    {3, kCalm, kYu, 57, 84, 8},        {4, kSad, kShang, 50, 72, 8},
    {5, kMarch, kYu, 52, 112, 8},      {6, kGrand, kGong, 48, 76, 8},
    {8, kBright, kGong, 53, 120, 8},   {9, kSad, kYu, 50, 60, 4},
    {30, kCalm, kZhi, 50, 72, 8},      {31, kSad, kJue, 52, 66, 8},
    {100, kTense, kYu, 47, 126, 8},    {101, kTense, kJue, 49, 120, 8},
    {102, kBattle, kYu, 52, 138, 12},  {103, kBattle, kShang, 50, 132, 12},
    {104, kBattle, kJue, 52, 144, 12}, {105, kBattle, kYu, 45, 136, 12},
    {106, kBattle, kZhi, 55, 140, 12}, {107, kBattle, kGong, 48, 134, 12},
    {200, kGrand, kGong, 50, 84, 8},   {201, kGrand, kShang, 45, 80, 8},
    {202, kCalm, kZhi, 53, 70, 8},
};

// Numbers outside the table derive their mode and tonic from the number itself, which must not be
// negative: 37 gives mode 2 (kJue) and tonic 49.
Piece PieceOf(int number) {
  for (const Piece& m : kMusic)
    if (m.number == number) return m;
  // Any other number (a talk scene may name one): a calm piece of its own.
  return Piece{number, kCalm, static_cast<Mode>(number % 5), 48 + number % 12, 80, 8};
}

// A stereo loop being written, with pan and wrap-round.
class Loop {
 public:
  explicit Loop(int64_t frames)
      : left_(static_cast<size_t>(frames), 0.0f), right_(static_cast<size_t>(frames), 0.0f) {}

  // Adds a voice, panned from -1 (left) to 1 (right).
  void Voice(double pan, const std::function<void(Track)>& draw) {
    // The squares of the two gains sum to 1, so a voice is equally loud wherever it is panned: the
    // centre gets 0.707 on both sides. The voice is drawn before the call returns, which is why
    // callers may capture their local variables by reference.
    draw(Track{&left_, &right_, kMusicRate, static_cast<float>(std::cos((pan + 1) * kPi / 4)),
               static_cast<float>(std::sin((pan + 1) * kPi / 4))});
  }

  // A reverberation of both channels together, added to each with its own small delay.
  void Reverb(double wet) {
    // Works on what the loop holds now, so it must come after the last voice. The sum is a copy,
    // so the channels can be changed while the tail is added.
    std::vector<float> sum(left_.size());
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = 0.5f * (left_[i] + right_[i]);
    std::vector<float> tail = Reverberate(sum);
    size_t n = sum.size();
    for (size_t i = 0; i < n; ++i) {
      left_[i] += static_cast<float>(wet * tail[i]);
      // The right channel hears the tail 331 frames, about 7.5 ms, later, which spreads it in the
      // stereo field. The index wraps to keep the loop seamless.
      right_[(i + 331) % n] += static_cast<float>(wet * tail[i]);
    }
  }

  std::vector<int16_t> Pcm(double peak) const {
    float top = 1e-9f;
    for (size_t i = 0; i < left_.size(); ++i)
      top = std::max({top, std::fabs(left_[i]), std::fabs(right_[i])});
    // Both channels share one scale, which preserves the panning. The loudest sample lands exactly
    // at the peak, so no clamp is needed as long as the peak is at most 1.
    double scale = peak * 32767.0 / top;
    std::vector<int16_t> pcm(left_.size() * 2);
    for (size_t i = 0; i < left_.size(); ++i) {
      pcm[2 * i] = static_cast<int16_t>(std::lrint(left_[i] * scale));
      pcm[2 * i + 1] = static_cast<int16_t>(std::lrint(right_[i] * scale));
    }
    return pcm;
  }

 private:
  // Four damped combs and two all-passes (Schroeder). The filters are first run over the last
  // seconds of the loop, so that the loop's start hears the tail of its end.
  static std::vector<float> Reverberate(const std::vector<float>& s) {
    // Delays in samples: the first four belong to the combs, the last two to the all-passes. The
    // lengths differ so that the echoes do not pile up at the same moments.
    static const int kLengths[6] = {1557, 1617, 1491, 1422, 556, 225};
    std::vector<float> memory;
    // The six delay lines lie one after the other in a single block; offset marks where each
    // begins and at is its current position.
    size_t len[6], at[6] = {}, offset[6];
    size_t total = 0;
    for (int k = 0; k < 6; ++k) {
      len[k] = static_cast<size_t>(kLengths[k]);
      offset[k] = total;
      total += len[k];
    }
    memory.assign(total, 0.0f);
    float* line[6];
    for (int k = 0; k < 6; ++k) line[k] = memory.data() + offset[k];
    float filtered[4] = {};
    size_t n = s.size();
    std::vector<float> out(n, 0.0f);
    const float* in = s.data();
    float* wet = out.data();
    // At most 4 s of run-up, or the whole loop when it is shorter. A loop of 920348 frames starts
    // its run-up at frame 743948.
    size_t prime = std::min(n, static_cast<size_t>(4 * kMusicRate));
    // For k below n the end of the loop is fed in only to fill the delay lines; from n on the loop
    // is played from its start and the output is kept.
    for (size_t k = n - prime; k < 2 * n; ++k) {
      size_t i = k < n ? k : k - n;
      float x = in[i] * 0.25f;
      float y = 0.0f;
      for (int c = 0; c < 4; ++c) {
        float* slot = line[c] + at[c];
        // The feedback is low-passed, so high frequencies die first, and its factor of 0.82 is
        // below 1, so the echoes die out.
        filtered[c] = *slot * 0.75f + filtered[c] * 0.25f;  // damping
        y += *slot;
        *slot = x + filtered[c] * 0.82f;
        if (++at[c] == len[c]) at[c] = 0;
      }
      for (int p = 4; p < 6; ++p) {
        float* slot = line[p] + at[p];
        // The old value is saved before the slot is overwritten, and the slot is written before y
        // changes, because both results need the old pair.
        float v = *slot;
        *slot = y + v * 0.5f;
        y = v - y * 0.5f;
        if (++at[p] == len[p]) at[p] = 0;
      }
      if (k >= n) wet[i] = y;
    }
    return out;
  }

  std::vector<float> left_, right_;
};

// One bar's rhythm in eighths.
const std::vector<std::vector<int>>& Rhythms(Style style) {
  // The lengths in each bar must add up to 8 eighths; otherwise the melody would leave a gap or
  // run into the next bar.
  static const std::vector<std::vector<int>> kSlow = {{4, 4},       {2, 2, 4}, {3, 1, 4},
                                                      {2, 2, 2, 2}, {6, 2},    {4, 2, 2}};
  static const std::vector<std::vector<int>> kLively = {
      {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {1, 1, 2, 2, 2}, {2, 2, 1, 1, 2}, {4, 2, 2}};
  return style == kBattle || style == kMarch || style == kBright || style == kTense ? kLively
                                                                                    : kSlow;
}

struct Note {
  double beat;   // start, in beats from the loop's start
  double beats;  // length
  // May be negative for notes below the tonic, as StepNote allows.
  int step;      // scale step (5 per octave) above the tonic
};

// A melody of phrases of four bars: a walk over the scale that ends each phrase on the tonic
// or the fifth, the second phrase an answer to the first.
std::vector<Note> Melody(const Piece& m, Rng& rng) {
  std::vector<Note> notes;
  const auto& rhythms = Rhythms(m.style);
  int low = m.style == kTense || m.style == kSad ? 3 : 5;
  // The range covers nine steps, so each of the five degrees occurs in it at least once and the
  // search for a closing note cannot fail.
  int high = low + 8;
  std::vector<std::vector<int>> first_rhythm;
  int step = low + 2;
  for (int bar = 0; bar < m.bars; ++bar) {
    int in_phrase = bar % 4;
    bool answer = (bar / 4) % 2 == 1;
    std::vector<int> rhythm =
        answer && in_phrase < 3 && first_rhythm.size() > static_cast<size_t>(in_phrase)
            ? first_rhythm[in_phrase]
            : rhythms[rng.Int(static_cast<int>(rhythms.size()))];
    // Keeps the rhythms of bars 0 to 3 as they were drawn. Later answering phrases, such as bars 4
    // to 6, reuse the first three and then draw no random number.
    if (bar < 4) first_rhythm.push_back(rhythm);
    // The closing bar is two half notes. Its rhythm was still drawn above, and dropping that draw
    // would change the rest of the piece.
    if (in_phrase == 3) rhythm = {4, 4};
    double beat = bar * 4.0;
    for (size_t k = 0; k < rhythm.size(); ++k) {
      bool last = in_phrase == 3 && k + 1 == rhythm.size();
      if (last) {
        // The phrase ends on the tonic nearest the melody; the first may rest on the fifth.
        int degree = (bar + 1) % 8 == 4 && rng.Unit() < 0.5 ? 3 : 0;
        // The nearest candidate wins, and on a tie the lower one: from step 8 with range 5 to 13,
        // degree 0 offers 5 and 10, and 10 is taken. Degree 3 lies 7 semitones above the tonic in
        // four of the modes and 8 in kJue.
        int best = -1;
        for (int c = low; c <= high; ++c)
          if (c % 5 == degree && (best < 0 || std::abs(c - step) < std::abs(best - step))) best = c;
        step = best;
      } else {
        // Repeated entries make small steps more likely. The moves average slightly upwards, and
        // the clamp keeps the walk in range.
        static const int kMoves[] = {-2, -1, -1, 0, 1, 1, 2, 3};
        step = std::clamp(step + kMoves[rng.Int(8)], low, high);
      }
      // Eighths are halved into beats: the rhythm 3, 1, 4 starts its notes at beats 0, 1.5 and 2
      // of the bar.
      notes.push_back(Note{beat, rhythm[k] / 2.0, step});
      beat += rhythm[k] / 2.0;
    }
  }
  return notes;
}

double StepNote(const Piece& m, int step) {
  // Rounds down for negative steps, as Penta does. With tonic 55 in kZhi, step 7 is one octave
  // plus degree 2, note 72; step -5 is the tonic an octave lower.
  int octave = step >= 0 ? step / 5 : (step - 4) / 5;
  int d = ((step % 5) + 5) % 5;
  return m.tonic + 12 * octave + kModes[m.mode][d];
}

void Flute(Track t, Rng& rng, double t0, double dur, double f, double amp) {
  // Sounds 0.08 s longer than written so that it overlaps the next note. The vibrato of Tone sets
  // in after 150 ms, so short notes stay straight.
  Tone(t, t0, dur + 0.08, f, f, amp, 0.06, dur * 1.5, {1.0, 0.18, 0.06}, 0.004);
  Noise(t, rng, t0, std::min(dur, 0.25), amp * 0.05, 0.02, 0.08, 3000, 2000, 800);
}

void Pad(Track t, double t0, double dur, double f, double amp) {
  // Three copies 0.3 percent apart beat slowly against each other and sound fuller than one. Each
  // gets a third of the level.
  for (double detune : {0.997, 1.0, 1.003})
    Tone(t, t0, dur, f * detune, f * detune, amp / 3, std::min(0.5, dur / 3), 0.0, {1.0, 0.3});
}

std::vector<int16_t> Render(const Piece& m) {
  // One generator serves the whole piece, in the order of the code. Adding, removing or moving a
  // random draw changes all that is drawn after it.
  Rng rng(static_cast<uint32_t>(m.number) * 7777 + 1);
  double beat = 60.0 / m.bpm;
  // The length is rounded once for the whole loop, so the rounding does not add up from bar to
  // bar. Eight bars at 92 beats a minute make 920348 frames.
  int64_t frames = static_cast<int64_t>(std::llround(m.bars * 4 * beat * kMusicRate));
  Loop loop(frames);
  bool lively = m.style == kBattle || m.style == kMarch || m.style == kTense;

  // Harmony: a root scale step every two bars.
  static const int kProgressions[3][4] = {{0, 4, 3, 0}, {0, 2, 3, 4}, {0, 3, 4, 0}};
  const int* progression = kProgressions[rng.Int(3)];
  // Four roots cover eight bars; a piece of twelve bars hears the first two again in its last
  // four.
  auto root_of = [&](int bar) { return progression[(bar / 2) % 4]; };

  // Melody.
  std::vector<Note> melody = Melody(m, rng);
  for (const Note& n : melody) {
    double f = Midi(StepNote(m, n.step));
    double t0 = n.beat * beat, dur = n.beats * beat;
    double pan = rng.Range(-0.2, 0.2);
    if (m.style == kCalm || m.style == kSad || m.style == kGrand) {
      loop.Voice(pan, [&](Track t) { Flute(t, rng, t0, dur, f, 0.32); });
      if (m.style == kGrand)
        loop.Voice(-0.4, [&](Track t) { Pluck(t, rng, t0, f / 2, 0.35, 1.6, 0.5); });
    } else {
      loop.Voice(pan, [&](Track t) { Pluck(t, rng, t0, f, 0.5, lively ? 0.9 : 1.3, 0.7); });
    }
  }

  // Accompaniment: pad, bass and broken chords.
  for (int bar = 0; bar < m.bars; bar += 2) {
    int root = root_of(bar);
    double t0 = bar * 4 * beat, dur = 8 * beat;
    for (int s : {root, root + 2, root + 5})
      loop.Voice(0.3 * (s - root - 2), [&](Track t) {
        // The chord lasts 0.6 s past its two bars and so blends into the next; the last one runs
        // round into the loop's start. The three notes are panned to -0.6, 0 and 0.9.
        Pad(t, t0, dur + 0.6, Midi(StepNote(m, s)), m.style == kBattle ? 0.07 : 0.1);
      });
  }
  for (int bar = 0; bar < m.bars; ++bar) {
    int root = root_of(bar);
    // Five steps are one octave, so the bass plays the root an octave below the chord.
    double bass = Midi(StepNote(m, root - 5));
    double t0 = bar * 4 * beat;
    if (lively) {
      for (int e = 0; e < 8; ++e) {
        // The fourth and eighth notes of the bar step away to root - 2, three steps above the
        // bass.
        double f = e % 4 == 3 ? Midi(StepNote(m, root - 2)) : bass;
        loop.Voice(0.0, [&](Track t) { Pluck(t, rng, t0 + e * beat / 2, f, 0.45, 0.5, 0.35); });
      }
    } else {
      loop.Voice(0.0, [&](Track t) { Pluck(t, rng, t0, bass, 0.5, 2.5, 0.3); });
      loop.Voice(0.0, [&](Track t) {
        Pluck(t, rng, t0 + 2 * beat, Midi(StepNote(m, root - 2)), 0.35, 2.0, 0.3);
      });
      // Broken chord in eighths, soft, from the harmony's notes.
      static const int kPattern[8] = {0, 2, 5, 2, 7, 5, 2, 5};
      for (int e = 0; e < 8; ++e) {
        double f = Midi(StepNote(m, root + kPattern[e]));
        double pan = e % 2 ? 0.5 : -0.5;
        loop.Voice(pan, [&](Track t) { Pluck(t, rng, t0 + e * beat / 2, f, 0.16, 1.0, 0.5); });
      }
    }
  }

  // Percussion.
  for (int bar = 0; bar < m.bars; ++bar) {
    double t0 = bar * 4 * beat;
    if (bar % 4 == 0 && (m.style == kGrand || m.style == kBattle || m.style == kSad))
      loop.Voice(0.2, [&](Track t) {
        Gong(t, t0, Midi(m.tonic - 12), m.style == kBattle ? 0.25 : 0.3, 1.4);
      });
    if (m.style == kBattle || m.style == kMarch || m.style == kTense) {
      static const double kBattleHits[] = {0, 1.5, 2, 3, 3.5};
      static const double kMarchHits[] = {0, 2};
      static const double kTenseHits[] = {0, 0.75, 2, 2.75};
      const double* hits = m.style == kBattle  ? kBattleHits
                           : m.style == kMarch ? kMarchHits
                                               : kTenseHits;
      // Must match the lengths of the three hit arrays, since the pointer no longer knows them.
      // The hits are given in beats from the start of the bar.
      int count = m.style == kBattle ? 5 : m.style == kMarch ? 2 : 4;
      for (int h = 0; h < count; ++h)
        loop.Voice(0.0, [&](Track t) { Drum(t, rng, t0 + hits[h] * beat, 70, 0.7, 0.12); });
      for (int b = 1; b < 4; b += 2)
        loop.Voice(0.4, [&](Track t) { WoodBlock(t, t0 + b * beat, 880, 0.18); });
      if (m.style == kBattle)
        for (int e = 0; e < 8; ++e)
          loop.Voice(
              -0.3, [&](Track t) { Cymbal(t, rng, t0 + e * beat / 2, e % 2 ? 0.04 : 0.07, 0.03); });
    } else if (m.style == kBright || m.style == kGrand) {
      loop.Voice(0.4, [&](Track t) { WoodBlock(t, t0, 880, 0.12); });
      if (m.style == kGrand) loop.Voice(0.0, [&](Track t) { Drum(t, rng, t0, 60, 0.4, 0.2); });
    }
    if (bar % 4 == 0 && (m.style == kCalm || m.style == kBright))
      loop.Voice(0.3, [&](Track t) { Bell(t, t0, Midi(StepNote(m, 10)), 0.12, 1.0); });
  }

  loop.Reverb(m.style == kBattle ? 0.15 : 0.3);
  return loop.Pcm(0.7);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
               std::string& error) {
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, the stream fails to open and
  // the check of the flush reports it.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// The host path of a game path under a folder.
std::filesystem::path Under(const std::string& dir, std::string name) {
  // Game paths use backslashes, which are no separators on the host.
  std::replace(name.begin(), name.end(), '\\', '/');
  return std::filesystem::path(dir) / name;
}

// A numbered file name: prefix, the number with at least `digits` digits, ".wav" or ".mp3".
std::string Numbered(const std::string& prefix, int n, int digits, const char* ext = ".wav") {
  std::string number = std::to_string(n);
  // Only pads, never cuts: 7 with three digits becomes "007", while 1234 stays as it is.
  if (static_cast<int>(number.size()) < digits) number.insert(0, digits - number.size(), '0');
  return prefix + number + ext;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // Within single quotes the shell takes everything literally except the quote itself, so each one
  // closes the string, adds an escaped quote and opens it again.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Encodes one music with lame: 128 kbit/s joint stereo, with the gapless tag that lets the
// decoder drop the encoder's delay and padding. lame reads a WAVE file beside the output.
bool Encode(const std::vector<int16_t>& pcm, const std::filesystem::path& out, std::string& error) {
  std::filesystem::path source = out;
  // Appended to the full name, as in "05.mp3.wav", so pieces encoded at the same time have
  // separate sources as long as their numbers differ.
  source += ".wav";
  WaveFormat format = PcmWaveFormat(plat::PcmFormat{2, kMusicRate, 16});
  if (!WriteFile(source, MakeWave(format, pcm.data(), static_cast<uint32_t>(pcm.size() * 2)),
                 error))
    return false;
  std::string command = "lame --quiet -m j -b 128 -q 7 " + ShellQuote(source.string()) + " " +
                        ShellQuote(out.string()) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string said;
  if (pipe) {
    // The output is read to its end before pclose, so that lame cannot block on a full pipe. Its
    // error output arrives here too and becomes the reason for a failure.
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) said.append(chunk, n);
  }
  int status = pipe ? pclose(pipe) : -1;
  std::error_code ec;
  // The source is removed whether or not lame succeeded.
  std::filesystem::remove(source, ec);
  if (status != 0) {
    error =
        "lame failed on " + out.string() + (said.empty() ? " (is lame installed?)" : ": " + said);
    return false;
  }
  return true;
}

}  // namespace

AudioPlan BaseAudioPlan() {
  AudioPlan plan;
  // These are the numbers that have a case of their own in ScreenSound. Members not set here keep
  // the defaults of AudioPlan.
  plan.numbered = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 20, 21, 22, 24, 26, 27, 28, 29};
  plan.effect_progress = {21};
  plan.effect_end = {5};
  return plan;
}

std::vector<int> DataSetMusic() {
  std::vector<int> numbers;
  for (const Piece& m : kMusic) numbers.push_back(m.number);
  return numbers;
}

std::vector<int16_t> SynthesiseEffect(const std::string& name) {
  std::string stem = name;
  std::string folder;
  // "effect\snd\end005.wav" splits at the last backslash into the folder "effect\snd" and the stem
  // "end005". An empty result means that the name is not one of the known kinds.
  size_t slash = stem.rfind('\\');
  if (slash != std::string::npos) {
    folder = stem.substr(0, slash);
    stem = stem.substr(slash + 1);
  }
  if (stem.size() < 5 || stem.compare(stem.size() - 4, 4, ".wav") != 0) return {};
  stem.resize(stem.size() - 4);
  std::string letters;
  int n = 0;
  size_t digits = 0;
  if (!SplitName(stem, letters, n, digits)) return {};
  Effect s;
  if (folder == "snd") {
    // The digit count is part of the name: three for screen, figure and skill sounds, two for
    // weapons and events. A name with another width gives no sound.
    if (letters.empty() && digits == 3) {
      s = ScreenSound(n);
    } else if (digits == 3 &&
               (letters == "walk" || letters == "jump" || letters == "atta" || letters == "attb" ||
                letters == "attc" || letters == "heal" || letters == "hurt" || letters == "dead")) {
      s = FigureSound(letters, n);
    } else if (digits == 2 && (letters == "hand" || letters == "sword" || letters == "stick")) {
      s = WeaponSound(letters, n);
    } else if (digits == 2 && letters == "event") {
      s = EventSound(n);
    }
  } else if (folder == "effect\\snd" && digits == 3 &&
             (letters == "start" || letters == "progress" || letters == "end")) {
    s = SkillSound(letters, n);
  }
  if (s.empty()) return {};
  return ToPcm(s, 0.7);
}

bool GenerateEffects(const std::string& out_dir, const AudioPlan& plan, std::string& error) {
  std::vector<std::string> names;
  for (int n : plan.numbered) names.push_back(Numbered("snd\\", n, 3));
  for (int n : plan.walk) names.push_back(Numbered("snd\\walk", n, 3));
  for (const char* kind : {"jump", "atta", "attb", "attc", "heal", "hurt", "dead"})
    for (int n : plan.action) names.push_back(Numbered(std::string("snd\\") + kind, n, 3));
  for (const char* kind : {"hand", "sword", "stick"})
    for (int n = 0; n < 4; ++n) names.push_back(Numbered(std::string("snd\\") + kind, n, 2));
  for (int n : plan.events) names.push_back(Numbered("snd\\event", n, 2));
  for (int n : plan.effect_start) names.push_back(Numbered("effect\\snd\\start", n, 3));
  for (int n : plan.effect_progress) names.push_back(Numbered("effect\\snd\\progress", n, 3));
  for (int n : plan.effect_end) names.push_back(Numbered("effect\\snd\\end", n, 3));
  WaveFormat format = PcmWaveFormat(plat::PcmFormat{1, kEffectRate, 16});
  for (const std::string& name : names) {
    // The sound is made from the finished name, so the widths given to Numbered above must agree
    // with those SynthesiseEffect accepts. An event number of 100 would get three digits and end
    // here as an error.
    std::vector<int16_t> pcm = SynthesiseEffect(name);
    if (pcm.empty()) {
      error = "no sound for " + name;
      return false;
    }
    std::vector<uint8_t> file =
        MakeWave(format, pcm.data(), static_cast<uint32_t>(pcm.size() * sizeof(int16_t)));
    // The first failure ends the run; files already written stay.
    if (!WriteFile(Under(out_dir, name), file, error)) return false;
  }
  return true;
}

std::vector<int16_t> SynthesiseMusic(int number) {
  return Render(PieceOf(number));
}

bool GenerateMusic(const std::string& out_dir, const std::vector<int>& numbers,
                   std::string& error) {
  // Guards next, ok and error, which the workers share. The synthesis and the encoding run outside
  // it, so the workers do not hold each other up.
  std::mutex lock;
  size_t next = 0;
  bool ok = true;
  // Each worker synthesises and encodes one music after the other.
  auto work = [&] {
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> hold(lock);
        // After a failure no new piece is started, but those under way are finished.
        if (next >= numbers.size() || !ok) return;
        i = next++;
      }
      std::string failure;
      std::vector<int16_t> pcm = SynthesiseMusic(numbers[i]);
      if (!Encode(pcm, Under(out_dir, Numbered("bgm\\", numbers[i], 2, ".mp3")), failure)) {
        std::lock_guard<std::mutex> hold(lock);
        // Only the first failure is reported; later ones do not overwrite it.
        if (ok) error = failure;
        ok = false;
      }
    }
  };
  // The library may report 0 when it does not know the number of cores, so at least one worker is
  // started, and at most six.
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < count; ++k) workers.emplace_back(work);
  // The workers use local variables of this function by reference, so they must all end before it
  // returns; after that ok can be read without the lock.
  for (std::thread& w : workers) w.join();
  return ok;
}

}  // namespace jwtool
