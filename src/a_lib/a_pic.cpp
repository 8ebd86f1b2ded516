#include "a_lib/a_pic.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "a_lib/a_bytes.h"
#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "platform/platform.h"

int picload_count = 0;
int picfree_count = 0;

namespace {

a_lock unz_lock(".unz.");
a_lock cache_lock(".pc1.");
a_lock index_lock(".pc2.");
bool report_armed = false;

// Deflate never packs better than 1032 to 1; a header that claims more than this many unpacked
// bytes for its packed ones is not sound.
constexpr uint64_t kMaxInflation = 1040;
constexpr uint64_t kMaxFrameBytes = INT_MAX - 64;

std::string Path(const char* name, const char* ext) {
  return std::string(name) + ext;
}

// Reads the header at the start of `b` into f; false when its fields cannot describe a frame
// of `packed` bytes lying in the `room` bytes after the header.
bool ParseHeader(const uint8_t* b, int64_t room, a_frame* f, uint32_t* packed) {
  a_frame h;
  h.x_offset = GetLE16s(b);
  h.y_offset = GetLE16s(b + 2);
  h.width = GetLE16(b + 4);
  h.height = GetLE16(b + 6);
  h.bits = GetLE16(b + 8);
  h.spans = GetLE16(b + 10);
  h.kind = GetLE16s(b + 12);
  h.size = GetLE32(b + 14);
  uint32_t p = GetLE32(b + 18);
  if (h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
  if (h.kind < -1 || h.kind > 1) return false;
  if (p > room) return false;
  uint64_t pixel = h.kind == -1 ? 0 : h.bits / 8;
  uint64_t most = 6ull * h.spans + pixel * h.width * h.height;
  if (h.size < 6ull * h.spans || h.size > most || h.size > kMaxFrameBytes) return false;
  if (h.size > p * kMaxInflation + 64 || (p == 0) != (h.size == 0)) return false;
  *f = h;
  *packed = p;
  return true;
}

// The offset of frame `index` from the index file; false when it has none.
bool ReadOffset(const char* name, int index, int32_t* offset) {
  if (index < 0) return false;
  index_lock.Lock();
  bool ok = false;
  a_file idx;
  if (idx.OpenRO(Path(name, ".idx1").c_str())) {
    int64_t entries = (static_cast<int64_t>(idx.Size()) - 4) / 4;
    // The entry of an early frame comes in the same read as the count, a later one after a
    // seek (which costs the stream its buffer).
    uint8_t head[4096];
    const int near = 4 + 4 * (index + 1);
    const uint8_t* entry = nullptr;
    if (index < entries && near <= static_cast<int>(sizeof head)) {
      if (idx.Read(head, near) == near && index < static_cast<int32_t>(GetLE32(head)))
        entry = head + near - 4;
    } else if (idx.Read(head, 4) == 4 && index < static_cast<int32_t>(GetLE32(head)) &&
               index < entries && idx.Seek(4 + 4 * index) && idx.Read(head + 4, 4) == 4) {
      entry = head + 4;
    }
    if (entry) {
      *offset = static_cast<int32_t>(GetLE32(entry));
      ok = *offset >= 0;
    }
    idx.Close();
  }
  index_lock.Unlock();
  return ok;
}

// Opens the frame file at the header of the frame at `offset` and reads it.
bool OpenFrame(a_file* pic, const char* name, int32_t offset, a_frame* f, uint32_t* packed) {
  if (offset < 0 || !pic->OpenRO(Path(name, ".pic1").c_str())) return false;
  uint8_t b[kFrameHeaderBytes];
  int64_t room = static_cast<int64_t>(pic->Size()) - offset - kFrameHeaderBytes;
  if (room >= 0 && pic->Seek(offset) && pic->Read(b, sizeof b) == sizeof b &&
      ParseHeader(b, room, f, packed))
    return true;
  pic->Close();
  return false;
}

enum class Load { ok, failed, too_big };

void Clear(a_frame* frame) {
  FreeFrame(frame);
  *frame = a_frame{};
}

// LoadFrame with the offset already known; the frame is left empty unless the load succeeds.
Load LoadAt(a_frame* frame, const char* name, int index, int32_t offset, uint8_t* buffer,
            uint32_t capacity) {
  if (offset < 0) {
    Clear(frame);
    return Load::failed;
  }
  if (frame->owns && frame->data) {
    std::printf("[load second time : %s : %d]\n", name, index);
    a_log("[load second time : %s : %d]", name, index);
  }
  Clear(frame);
  a_file pic;
  a_frame f;
  uint32_t packed = 0;
  if (!OpenFrame(&pic, name, offset, &f, &packed)) return Load::failed;
  if (buffer && f.size > capacity) {
    pic.Close();
    return Load::too_big;
  }
  bool ok = true;
  if (packed) {
    uint8_t* bytes = static_cast<uint8_t*>(A_ALLOC(static_cast<int>(packed)));
    uint8_t* dest = buffer ? buffer : static_cast<uint8_t*>(A_ALLOC(static_cast<int>(f.size)));
    ok = bytes && dest && pic.Read(bytes, static_cast<int>(packed)) == static_cast<int>(packed);
    if (ok) {
      uLongf length = f.size;
      unz_lock.Lock();
      int rc = uncompress(dest, &length, bytes, packed);
      unz_lock.Unlock();
      ok = rc == Z_OK && length == f.size;
    }
    if (bytes) A_FREE(bytes);
    f.data = dest;
    f.owns = !buffer;
    if (ok) ok = WalkSpans(f, [](int, int, int, const uint8_t*) {});
    if (!ok && !buffer && dest) A_FREE(dest);
  }
  pic.Close();
  if (!ok) return Load::failed;
  if (!report_armed) {
    report_armed = true;
    std::atexit(PicLeakReport);
  }
  if (f.owns) ++picload_count;
  *frame = f;
  return Load::ok;
}

// Sizes of all frames from their headers (0 for missing frames and frames that are not sound).
void SizesFromHeaders(const char* name, const int32_t* offsets, int n, uint32_t* sizes) {
  a_file pic;
  bool open = pic.OpenRO(Path(name, ".pic1").c_str());
  int64_t length = open ? pic.Size() : 0;
  for (int i = 0; i < n; ++i) {
    sizes[i] = 0;
    uint8_t b[kFrameHeaderBytes];
    a_frame f;
    uint32_t packed;
    int64_t room = length - offsets[i] - kFrameHeaderBytes;
    if (open && offsets[i] >= 0 && room >= 0 && pic.Seek(offsets[i]) &&
        pic.Read(b, sizeof b) == sizeof b && ParseHeader(b, room, &f, &packed))
      sizes[i] = f.size;
  }
  if (open) pic.Close();
}

// Sizes from the .ch1 index; false when it is missing, of the wrong length, or gives a missing
// frame a size.
bool SizesFromIndex(const char* name, const int32_t* offsets, int n, uint32_t* sizes) {
  a_file ch;
  if (!ch.OpenRO(Path(name, ".ch1").c_str())) return false;
  bool ok = ch.Size() == 4ll * n && ch.Read(sizes, 4 * n) == 4 * n;
  ch.Close();
  for (int i = 0; ok && i < n; ++i) {
    sizes[i] = GetLE32(reinterpret_cast<const uint8_t*>(sizes + i));
    if ((offsets[i] < 0 && sizes[i] != 0) || sizes[i] > kMaxFrameBytes) ok = false;
  }
  return ok;
}

// Deletes the .ch1 index, so that the next Open rebuilds it.
void DropSizeIndex(const char* name) {
  std::remove(HostPath(Path(name, ".ch1").c_str()).c_str());
}

void WriteIndex(const char* name, const uint32_t* sizes, int n) {
  a_file ch;
  if (!ch.New(Path(name, ".ch1").c_str())) return;
  for (int i = 0; i < n; ++i) {
    uint8_t b[4] = {static_cast<uint8_t>(sizes[i]), static_cast<uint8_t>(sizes[i] >> 8),
                    static_cast<uint8_t>(sizes[i] >> 16), static_cast<uint8_t>(sizes[i] >> 24)};
    ch.Write(b, 4);
  }
  ch.Close();
}

// The smallest multiple of 64 that at least n / 2 of the sizes lie below.
int ChooseSlotSize(const uint32_t* sizes, int n, uint32_t* scratch) {
  int half = n / 2;
  if (half == 0) return 64;
  std::copy(sizes, sizes + n, scratch);
  std::nth_element(scratch, scratch + half - 1, scratch + n);
  uint64_t slot = (static_cast<uint64_t>(scratch[half - 1]) / 64 + 1) * 64;
  return slot > INT_MAX ? INT_MAX : static_cast<int>(slot);
}

// Slots each frame takes; false when one takes more than `slots`.
bool CountSlots(const uint32_t* sizes, int n, int slot_size, int slots, int32_t* needed) {
  for (int i = 0; i < n; ++i) {
    uint64_t k = (static_cast<uint64_t>(slot_size) + sizes[i] - 1) / slot_size;
    if (k > static_cast<uint64_t>(slots)) return false;
    needed[i] = std::max<int32_t>(1, static_cast<int32_t>(k));
  }
  return true;
}

template <typename T>
T* AllocArray(int64_t n) {
  if (n <= 0 || n > INT_MAX / static_cast<int64_t>(sizeof(T))) return nullptr;
  return static_cast<T*>(A_ALLOC(static_cast<int>(n * sizeof(T))));
}

void FreeBlock(void* p) {
  if (p) A_FREE(p);
}

}  // namespace

int FrameCount(const char* name) {
  index_lock.Lock();
  int n = 0;
  a_file idx;
  if (idx.OpenRO(Path(name, ".idx1").c_str())) {
    uint8_t b[4];
    int64_t entries = (static_cast<int64_t>(idx.Size()) - 4) / 4;
    if (idx.Read(b, 4) == 4) {
      int32_t count = static_cast<int32_t>(GetLE32(b));
      n = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(count, entries), 0, INT_MAX));
    }
    idx.Close();
  }
  index_lock.Unlock();
  return n;
}

int LoadFrame(a_frame* frame, const char* name, int index, void* buffer, uint32_t capacity) {
  int32_t offset = -1;
  ReadOffset(name, index, &offset);
  return LoadAt(frame, name, index, offset, static_cast<uint8_t*>(buffer), capacity) == Load::ok;
}

void FreeFrame(a_frame* frame) {
  if (frame->owns && frame->data) {
    A_FREE(frame->data);
    ++picfree_count;
  }
  frame->data = nullptr;
  frame->size = 0;
  frame->owns = false;
}

int ReadFrameHeader(const char* name, int index, a_frame* header, uint32_t* packed) {
  int32_t offset;
  a_file pic;
  a_frame f;
  if (!ReadOffset(name, index, &offset) || !OpenFrame(&pic, name, offset, &f, packed)) return 0;
  pic.Close();
  *header = f;
  return 1;
}

void PicLeakReport() {
  if (picload_count == picfree_count) return;
  char text[96];
  std::snprintf(text, sizeof text, "picload_count=%d\npicfree_count=%d", picload_count,
                picfree_count);
  plat::MessageBox(text, "a_pic_load_count != free_count !!");
}

// ---- a_pic

int a_pic::Open(const char* name, int slots, int slot_size) {
  Close();
  if (!name || std::strlen(name) >= sizeof name_ || slots <= 0 || slot_size < 0) return 0;
  std::strcpy(name_, name);
  count_ = FrameCount(name);
  if (count_ == 0) return 0;
  const int n = count_;

  offsets_ = AllocArray<int32_t>(n);
  uint32_t* sizes = AllocArray<uint32_t>(n);
  uint32_t* scratch = AllocArray<uint32_t>(n);
  needed_ = AllocArray<int32_t>(n);
  if (!offsets_ || !sizes || !scratch || !needed_) {
    FreeBlock(sizes);
    FreeBlock(scratch);
    Close();
    return 0;
  }
  // The offsets in one read: the frames after a short index keep -1.
  int whole = 0;
  a_file idx;
  if (idx.OpenRO(Path(name, ".idx1").c_str())) {
    if (idx.Seek(4)) whole = std::max(idx.Read(offsets_, 4 * n), 0) / 4;
    idx.Close();
  }
  for (int i = 0; i < whole; ++i) {
    offsets_[i] = static_cast<int32_t>(GetLE32(reinterpret_cast<const uint8_t*>(offsets_ + i)));
    if (offsets_[i] < -1) offsets_[i] = -1;
  }
  std::fill(offsets_ + whole, offsets_ + n, -1);

  // Sizes from the .ch1 index while it is sound and fits the cache; else from the headers,
  // written back as the new index.
  bool from_index = SizesFromIndex(name, offsets_, n, sizes);
  bool fits = false;
  for (int pass = from_index ? 0 : 1; pass < 2 && !fits; ++pass) {
    if (pass == 1) {
      SizesFromHeaders(name, offsets_, n, sizes);
      WriteIndex(name, sizes, n);
    }
    slot_size_ = slot_size ? slot_size : ChooseSlotSize(sizes, n, scratch);
    fits = CountSlots(sizes, n, slot_size_, slots, needed_);
  }
  FreeBlock(sizes);
  FreeBlock(scratch);
  if (!fits) {
    char text[600];
    std::snprintf(text, sizeof text, "%s\nline%d", __FILE__, 1260);
    plat::MessageBox(text, "cache too small");
    std::exit(1);
  }

  slots_ = slots;
  if (static_cast<uint64_t>(slots) * slot_size_ > kMaxFrameBytes) {
    a_log("a_pic: %d slots of %d bytes are too many for %s", slots, slot_size_, name);
    Close();
    return 0;
  }
  slot_of_ = AllocArray<int32_t>(n);
  pool_ = AllocArray<uint8_t>(static_cast<int64_t>(slots) * slot_size_);
  slot_ = AllocArray<Slot>(slots);
  if (!slot_of_ || !pool_ || !slot_) {
    Close();
    return 0;
  }
  std::fill(slot_of_, slot_of_ + n, -1);
  uint32_t now = Now();
  for (int s = 0; s < slots; ++s) {
    new (slot_ + s) Slot{};
    slot_[s].last_use = now - 100000;
  }
  loaded_ = true;
  return 1;
}

void a_pic::Close() {
  FreeBlock(slot_);
  FreeBlock(pool_);
  FreeBlock(needed_);
  FreeBlock(slot_of_);
  FreeBlock(offsets_);
  slot_ = nullptr;
  pool_ = nullptr;
  needed_ = nullptr;
  slot_of_ = nullptr;
  offsets_ = nullptr;
  count_ = slots_ = slot_size_ = 0;
  loaded_ = false;
}

int a_pic::slot_of(int index) const {
  return loaded_ && index >= 0 && index < count_ ? slot_of_[index] : -1;
}

uint32_t a_pic::Now() const {
  return plat::Ticks() + clock_bump_;
}

// The first slot of the window of k slots to use, or -1 when no window is older than 0 ms.
int a_pic::ChooseWindow(int k, uint32_t now) const {
  int best = -1;
  int64_t best_age = 0;
  for (int idx = 0; idx <= slots_ - k; idx += slot_[idx].run) {
    int64_t age = static_cast<uint32_t>(now - slot_[idx].last_use);
    if (age <= best_age) continue;
    bool ok = true;
    for (int j = idx + slot_[idx].run; ok && j < idx + k; j += slot_[j].run)
      ok = static_cast<uint32_t>(now - slot_[j].last_use) >= best_age;
    if (ok) {
      best = idx;
      best_age = age;
    }
  }
  return best;
}

// Frees every run that starts inside the window, whole.
void a_pic::Evict(int first, int k) {
  for (int j = first; j < first + k;) {
    int run = slot_[j].run;
    if (slot_[j].held >= 0) slot_of_[slot_[j].held] = -1;
    FreeFrame(&slot_[j].frame);
    for (int m = j; m < j + run; ++m) {
      slot_[m].held = -1;
      slot_[m].run = 1;
    }
    j += run;
  }
}

a_frame* a_pic::Get(int index) {
  if (!loaded_ || index < 0 || index >= count_) return nullptr;
  cache_lock.Lock();
  if (slot_of_[index] >= 0) {
    Slot& s = slot_[slot_of_[index]];
    s.last_use = Now();
    cache_lock.Unlock();
    return &s.frame;
  }
  const int k = needed_[index];
  uint32_t now = Now();
  int first = ChooseWindow(k, now);
  while (first < 0) {
    plat::Sleep(1);
    if (Now() == now) ++clock_bump_;
    now = Now();
    first = ChooseWindow(k, now);
  }
  Evict(first, k);
  slot_of_[index] = first;
  Slot& s = slot_[first];
  uint32_t room = static_cast<uint32_t>(k) * slot_size_;
  Load r = LoadAt(&s.frame, name_, index, offsets_[index],
                  pool_ + static_cast<size_t>(first) * slot_size_, room);
  if (r == Load::too_big) {
    cache_lock.Unlock();
    DropSizeIndex(name_);
    plat::MessageBox("Already fix , please restart this program.", "Cache Index Error !!");
    std::exit(1);
  }
  for (int m = first; m < first + k; ++m) slot_[m].held = index;
  s.last_use = now;
  s.run = k;
  cache_lock.Unlock();
  return &s.frame;
}
