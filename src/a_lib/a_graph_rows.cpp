// Row loops of the pixel rules. The hot ones (keyed 16-bit copy, 50% blend, 24-bit alpha)
// work on 128-bit vectors of eight pixels with the compiler's vector types, which every target
// lowers to its own vector unit or to plain words; the results are those of the per-pixel
// rules.
#include "a_lib/a_graph_impl.h"

namespace a_graph {

namespace {

typedef uint8_t V8 __attribute__((vector_size(8)));
typedef uint16_t V16 __attribute__((vector_size(16)));
typedef int16_t S16 __attribute__((vector_size(16)));
typedef uint32_t V32 __attribute__((vector_size(16)));
typedef uint64_t V64 __attribute__((vector_size(16)));

template <typename V>
inline V LoadV(const uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
inline void StoreV(uint8_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Eight 24-bit colour + alpha pixels (24 bytes) split into four-lane words of colours and of
// alphas: lanes 0-3 in c[0] and a[0], lanes 4-7 in c[1] and a[1].
inline void Split24(const uint8_t* s, uint64_t c[2], uint64_t a[2]) {
  const uint64_t l0 = Load64(s), l1 = Load64(s + 8), l2 = Load64(s + 16);
  c[0] = (l0 & 0xFFFF) | (l0 >> 24 & 0xFFFF) << 16 | (l0 >> 48) << 32 | (l1 >> 8 & 0xFFFF) << 48;
  c[1] = (l1 >> 32 & 0xFFFF) | (l1 >> 56 | (l2 & 0xFF) << 8) << 16 | (l2 >> 16 & 0xFFFF) << 32 |
         (l2 >> 40 & 0xFFFF) << 48;
  a[0] = (l0 >> 16 & 0xFF) | (l0 >> 40 & 0xFF) << 16 | (l1 & 0xFF) << 32 | (l1 >> 24 & 0xFF) << 48;
  a[1] = (l1 >> 48 & 0xFF) | (l2 >> 8 & 0xFF) << 16 | (l2 >> 32 & 0xFF) << 32 | (l2 >> 56) << 48;
}

// Blend of eight pixels with weights w (1..256), the arithmetic of Blend in 16-bit lanes:
// red moves by (c_s - c_d) x w / 256 = 4 k w for a difference of k steps, which is exact;
// green by k w / 8 and blue by k w / 256, both rounded towards zero.
inline V16 BlendV(V16 d, V16 s, S16 w) {
  const S16 kr = reinterpret_cast<S16>((s >> 10 & 31) - (d >> 10 & 31));
  const S16 kg = reinterpret_cast<S16>((s >> 5 & 31) - (d >> 5 & 31));
  const S16 kb = reinterpret_cast<S16>((s & 31) - (d & 31));
  const S16 tg = kg * w, tb = kb * w;
  const S16 red = (reinterpret_cast<S16>(d & kRed) + kr * (w * 4)) & kRed;
  const S16 green = (reinterpret_cast<S16>(d & kGreen) + ((tg + (tg >> 15 & 7)) >> 3)) & kGreen;
  const S16 blue = (reinterpret_cast<S16>(d & kBlue) + ((tb + (tb >> 15 & 255)) >> 8)) & kBlue;
  return (d & 0x8000) | reinterpret_cast<V16>(red | green | blue);
}

// The per-pixel alpha rule of 24-bit colour + alpha sources (and of tints, whose colour is
// computed by the caller): a <= 15 leaves d, 255 writes the colour, else weight a + 1.
inline void PutAlpha(uint8_t* d, uint16_t colour, int a) {
  if (a <= 15) return;
  Store16(d, a == 255 ? colour : Blend(Load16(d), colour, a + 1));
}

}  // namespace

void CopyKeyRow8(uint8_t* d, const uint8_t* s, int n, uint8_t key) {
  for (int i = 0; i < n; ++i)
    if (s[i] != key) d[i] = s[i];
}

void CopyKeyRow16(uint8_t* d, const uint8_t* s, int n, uint16_t key) {
  int i = 0;
  const V16 k = V16{} + key;
  for (; i + 8 <= n; i += 8) {
    V16 sv = LoadV<V16>(s + 2 * i);
    V16 keep = reinterpret_cast<V16>(sv == k);  // all ones where the source is the key
    StoreV(d + 2 * i, (sv & ~keep) | (LoadV<V16>(d + 2 * i) & keep));
  }
  for (; i < n; ++i) {
    uint16_t v = Load16(s + 2 * i);
    if (v != key) Store16(d + 2 * i, v);
  }
}

void CopyKeyRow24(uint8_t* d, const uint8_t* s, int n, uint32_t key) {
  for (int i = 0; i < n; ++i, d += 3, s += 3)
    if (Load24(s) != key) std::memcpy(d, s, 3);
}

void CopyKeyRow32(uint8_t* d, const uint8_t* s, int n, uint32_t key) {
  for (int i = 0; i < n; ++i, d += 4, s += 4) {
    uint32_t v = Load32(s);
    if (v != key) Store32(d, v);
  }
}

void ConvertRow(uint8_t* d, const uint8_t* s, int n, int src_bytes, bool keyed, int32_t key) {
  for (int i = 0; i < n; ++i, d += 2, s += src_bytes)
    if (!keyed || static_cast<int32_t>(Load24(s)) != key) Store16(d, Convert(s));
}

void AlphaRow24(uint8_t* d, const uint8_t* s, int n) {
  // Eight pixels at a time; runs that are all transparent or all opaque take no arithmetic.
  constexpr uint64_t kOpaque = 0x00FF00FF00FF00FFull, kHigh = 0x00F000F000F000F0ull;
  for (; n >= 8; n -= 8, d += 16, s += 24) {
    uint64_t c[2], a[2];
    Split24(s, c, a);
    if (((a[0] | a[1]) & kHigh) == 0) continue;
    // Built in registers: going through memory would stall on the two 8-byte halves.
    const V16 cv = reinterpret_cast<V16>(V64{c[0], c[1]});
    if (a[0] == kOpaque && a[1] == kOpaque) {
      StoreV(d, cv);
      continue;
    }
    const V16 av = reinterpret_cast<V16>(V64{a[0], a[1]});
    const V16 dv = LoadV<V16>(d);
    const V16 keep = reinterpret_cast<V16>(av <= 15), full = reinterpret_cast<V16>(av == 255);
    const V16 mixed = BlendV(dv, cv, reinterpret_cast<S16>(av + 1));
    StoreV(d, (cv & full) | (dv & keep) | (mixed & ~(full | keep)));
  }
  for (int i = 0; i < n; ++i, d += 2, s += 3) PutAlpha(d, Load16(s), s[2]);
}

void ColourAlphaRow16(uint8_t* d, const uint8_t* alpha, int n, uint16_t colour) {
  // AlphaRow24 over pixels of one colour: only the alphas are read.
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
  const V16 cv = V16{} + colour;
  for (; n >= 8; n -= 8, d += 16, alpha += 8) {
    const uint64_t bytes = Load64(alpha);
    if ((bytes & kHigh) == 0) continue;
    if (bytes == ~uint64_t{0}) {
      StoreV(d, cv);
      continue;
    }
    const V16 av = __builtin_convertvector(LoadV<V8>(alpha), V16);
    const V16 dv = LoadV<V16>(d);
    const V16 keep = reinterpret_cast<V16>(av <= 15), full = reinterpret_cast<V16>(av == 255);
    const V16 mixed = BlendV(dv, cv, reinterpret_cast<S16>(av + 1));
    StoreV(d, (cv & full) | (dv & keep) | (mixed & ~(full | keep)));
  }
  for (int i = 0; i < n; ++i, d += 2) PutAlpha(d, colour, alpha[i]);
}

void AlphaRow32to16(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 2, s += 4) {
    int a = s[3];
    if (a <= 15) continue;
    Store16(d, a == 255 ? Convert(s) : Blend8(Load16(d), s, a + 1));
  }
}

void AlphaRow32to32(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 4, s += 4) {
    int a = s[3];
    if (a == 0) continue;
    if (a == 255) {
      std::memcpy(d, s, 3);
    } else {
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(Toward(d[c], s[c], a + 1));
    }
    if (a > d[3]) d[3] = static_cast<uint8_t>(a);
  }
}

void HalfRow(uint8_t* d, const uint8_t* s, int n, bool keyed, uint16_t key) {
  int i = 0;
  // A lone first pixel when the destination does not start on a 32-bit word.
  if (reinterpret_cast<uintptr_t>(d) & 2) {
    uint16_t sv = Load16(s);
    if (!keyed || sv != key) Store16(d, Average(Load16(d), sv));
    i = 1;
  }
  // Four words, eight pixels, at a time; then single words.
  const V16 kv = V16{} + key;
  for (; i + 8 <= n; i += 8) {
    V32 sv = LoadV<V32>(s + 2 * i), dv = LoadV<V32>(d + 2 * i);
    V32 r = Average2(dv, sv);
    if (keyed) {
      V32 keep = reinterpret_cast<V32>(reinterpret_cast<V16>(sv) == kv);
      r = (r & ~keep) | (dv & keep);
    }
    StoreV(d + 2 * i, r);
  }
  for (; i + 2 <= n; i += 2) {
    uint32_t sv = Load32(s + 2 * i), dv = Load32(d + 2 * i);
    uint32_t r = Average2(dv, sv);
    if (keyed) {
      if ((sv & 0xFFFF) == key) r = (r & 0xFFFF0000u) | (dv & 0xFFFF);
      if ((sv >> 16) == key) r = (r & 0xFFFF) | (dv & 0xFFFF0000u);
    }
    Store32(d + 2 * i, r);
  }
  if (i < n) {
    uint16_t sv = Load16(s + 2 * i);
    if (!keyed || sv != key) Store16(d + 2 * i, Average(Load16(d + 2 * i), sv));
  }
}

void HalfAlphaRow24(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 2, s += 3) {
    int a = s[2];
    if (a >= 32) Store16(d, Blend(Load16(d), Load16(s), a / 2 + 1));
  }
}

void FadeRow(uint8_t* d, const uint8_t* s, int n, int w, bool keyed, uint16_t key) {
  for (int i = 0; i < n; ++i, d += 2, s += 2) {
    uint16_t sv = Load16(s);
    if (!keyed || sv != key) Store16(d, Fade(Load16(d), sv, w));
  }
}

void FadeAlphaRow24(uint8_t* d, const uint8_t* s, int n, int level) {
  for (int i = 0; i < n; ++i, d += 2, s += 3) {
    int product = s[2] * level;
    if (product <= 4095) continue;
    int e = product / 256;
    Store16(d, e == 255 ? Load16(s) : Blend(Load16(d), Load16(s), e + 1));
  }
}

void TintRow16(uint8_t* d, const uint8_t* s, int n, uint16_t tint) {
  for (int i = 0; i < n; ++i, d += 2, s += 2) Store16(d, Average(Load16(s), tint));
}

void TintAlphaRow24(uint8_t* d, const uint8_t* s, int n, uint16_t tint) {
  for (int i = 0; i < n; ++i, d += 2, s += 3) PutAlpha(d, Average(Load16(s), tint), s[2]);
}

void TintAlphaRow32(uint8_t* d, const uint8_t* s, int n, uint16_t tint) {
  for (int i = 0; i < n; ++i, d += 2, s += 4) PutAlpha(d, Average(Convert(s), tint), s[3]);
}

}  // namespace a_graph
